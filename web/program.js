// @PROGRAM@ under node, on the process's standard streams:
//   node @PROGRAM@.js [OPTIONS] < in > out 2> err
// behaves as the native program does on pipes.  The module that holds
// every program, korven.js, is beside this file (web/CMakeLists.txt makes
// one such file per program).
'use strict';
require('./korven.js')({korvenProgram: '@PROGRAM@'}).then((module) => {
  process.exitCode = module.callMain(process.argv.slice(2));
});
