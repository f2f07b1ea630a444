// Run by node as a program (node KORVEN1.js [OPTIONS]): one run on the
// process's standard streams, with the command line's options.  Loaded by
// the page, the file only defines its factory.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  module.exports().then((program) => { process.exitCode = program.callMain(process.argv.slice(2)); });
}
