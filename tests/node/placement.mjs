// The page's placement (site/placement.js) gives the host core's numbers
// for every size the C++ table holds (placement_table, on stdin).
// usage: placement_table | node placement.mjs hosts/browser/site/placement.js
import {readFileSync} from 'node:fs';
import {pathToFileURL} from 'node:url';

const {place, displayWidth, displayHeight} = await import(pathToFileURL(process.argv[2]).href);
const lines = readFileSync(0, 'utf8').trim().split('\n');
let wrong = 0;
if (displayWidth !== 240 || displayHeight !== 320) {
  console.log('FAIL: the page says the display is ' + displayWidth + ' x ' + displayHeight);
  wrong++;
}
for (const line of lines) {
  const [w, h, pw, ph, x, y, width, height] = line.split(' ').map(Number);
  const p = place(w, h, pw, ph);
  if (p.x !== x || p.y !== y || p.width !== width || p.height !== height) {
    if (wrong++ < 10) console.log('FAIL: ' + w + ' x ' + h + ' of ' + pw + ' x ' + ph + ': page ' + JSON.stringify(p) +
                                  ', host core ' + JSON.stringify({x, y, width, height}));
  }
}
if (lines.length < 1000) {
  console.log('FAIL: the table has only ' + lines.length + ' sizes');
  wrong++;
}
if (!wrong) console.log('ok ' + lines.length + ' sizes');
process.exit(wrong ? 1 : 0);
