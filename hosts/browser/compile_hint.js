//# allFunctionsCalledOnLoad
// The line above has the browser compile all of the module's script while it
// downloads, rather than each function on the page's thread when the start-up
// first calls it (emcc puts this file first: --extern-pre-js).
