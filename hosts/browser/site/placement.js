// The picture's placement, the host core's one rule (hostcore/placement.h):
// the largest whole scale that fits, centred; an area smaller than the
// picture gets the largest picture of its shape. A test runs this file and
// the C++ over the same table of sizes (hostcore_page_placement).
export const displayWidth = 240, displayHeight = 320;

// {x, y, width, height} of the picture in an output of that many device pixels.
export function place(outputWidth, outputHeight, pictureWidth = displayWidth, pictureHeight = displayHeight) {
  const s = Math.min(Math.floor(outputWidth / pictureWidth), Math.floor(outputHeight / pictureHeight));
  let w, h;
  if (s >= 1) {
    w = pictureWidth * s;
    h = pictureHeight * s;
  } else if (outputWidth * pictureHeight <= outputHeight * pictureWidth) {
    w = Math.max(outputWidth, 1);
    h = Math.max(Math.floor(w * pictureHeight / pictureWidth), 1);
  } else {
    h = Math.max(outputHeight, 1);
    w = Math.max(Math.floor(h * pictureWidth / pictureHeight), 1);
  }
  return {x: Math.floor((outputWidth - w) / 2), y: Math.floor((outputHeight - h) / 2), width: w, height: h};
}
