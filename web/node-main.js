// Run by node as a program (node KORVEN1.js): one run on the process's
// standard streams.  Loaded by the page, the file only defines its factory.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  module.exports().then((program) => program.ccall('main', 'number', ['number', 'number'], [0, 0]));
}
