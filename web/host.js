// The host of the programs under node: the process's standard streams,
// read and written synchronously, so that
//   node KORVEN1.js < in > out 2> err
// behaves as the native program does on pipes.  The page passes a host of
// its own (web/page.js) as Module.korvenHost; runtime/platform/web.cpp
// says what each member does.
if (!Module.korvenHost && typeof process === 'object' && typeof require === 'function') {
  // Most runs are short: node's optimising compiler would spend more time
  // on the module's largest functions (in the background, and waited for
  // at the exit) than it saves.  With its baseline code alone a typical
  // session and a long one (10^5 rows) end about a tenth sooner, on a
  // loaded machine up to half; a ten times longer session, or one read
  // from a pipe, takes a tenth or so longer.  Set before the module is
  // compiled, below.
  try {
    require('v8').setFlagsFromString('--liftoff-only');
  } catch (e) {
    /* an engine without the flag compiles as it does by default */
  }
  Module.korvenHost = (() => {
    const fs = require('fs');
    const tty = require('tty');
    const os = require('os');
    // A descriptor left non-blocking is waited on, a millisecond at a time.
    const nap = new Int32Array(new SharedArrayBuffer(4));
    const pause = () => Atomics.wait(nap, 0, 0, 1);
    const retry = (e) => e.code === 'EAGAIN' || e.code === 'EINTR';
    // node opens /dev/null on a standard descriptor that was closed at its
    // start, for reading and writing; a parent's redirection to /dev/null
    // opens it for one of the two.  Linux tells them apart through /proc
    // (elsewhere a closed descriptor stays /dev/null).  Writes there fail,
    // as they do natively on the closed descriptor.
    const closedAtStart = (fd) => {
      try {
        if (fs.readlinkSync(`/proc/self/fd/${fd}`) !== '/dev/null') return false;
        const flags = /^flags:\s*([0-7]+)/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
        return flags !== null && (parseInt(flags[1], 8) & 3) === fs.constants.O_RDWR;
      } catch (e) {
        return false;
      }
    };
    const closed = [false, closedAtStart(1), closedAtStart(2)];
    // The signals that end a process by default and that a person or a
    // script sends.  While standard input is awaited, each ends the run as
    // natively: web.cpp writes the held output and the files, then endBy()
    // ends the process by the signal.  Only then: a listener left in place
    // would keep node from ending by a signal that comes while it is
    // blocked in a write.
    const ending = ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGUSR2', 'SIGALRM'];
    let caught = 0;
    // A regular file never keeps a read waiting, so there is no wait at a
    // prompt for a signal to come in: it is read at once, and the module
    // is not suspended for each block of it.
    const inputIsFile = (() => { try { return fs.fstatSync(0).isFile(); } catch (e) { return false; } })();
    const host = {
      keyboard: false,
      // Keys are read from standard input's stream, as they are on pipes.
      terminal: (fd) => fd !== 0 && tty.isatty(fd),
      clearScreen: tty.isatty(1) && process.env.TERM !== 'dumb',
      write(fd, bytes) {
        if (closed[fd]) return false;
        for (let at = 0; at < bytes.length;) {
          try {
            at += fs.writeSync(fd, bytes, at, bytes.length - at);
          } catch (e) {
            if (!retry(e)) return false;
            pause();
          }
        }
        return true;
      },
      read(fd, n) {
        const buf = Buffer.alloc(n);
        for (;;) {
          try {
            const got = fs.readSync(fd, buf, 0, n, null);
            return got === 0 ? null : buf.subarray(0, got);
          } catch (e) {
            if (e.code === 'EOF') return null;
            if (!retry(e)) return false;
            pause();
          }
        }
      },
      // Read on libuv's threads while the module waits, so that node's loop
      // takes the signals meanwhile.
      readLater(fd, n) {
        return new Promise((resolve) => {
          const buf = Buffer.alloc(n);
          let over = false;
          let listeners = [];
          const finish = (result, sig) => {
            if (over) return;
            over = true;
            for (const l of listeners) process.removeListener(l.name, l.f);
            if (sig) caught = sig;
            resolve(result);
          };
          listeners = ending.map((name) => ({name, f: () => finish('signal', os.constants.signals[name])}));
          for (const l of listeners) process.on(l.name, l.f);
          // A signal caught just before the read came back is still on its
          // way to its listener: the read is handed on only after the loop
          // has looked for signals once more, or the signal would be lost
          // with the listeners.
          const later = (result) => setImmediate(() => setImmediate(() => finish(result)));
          const attempt = () => fs.read(fd, buf, 0, n, null, (e, got) => {
            if (e && retry(e)) setTimeout(attempt, 1);
            else if (e) later(e.code === 'EOF' ? null : false);
            else later(got === 0 ? null : buf.subarray(0, got));
          });
          attempt();
        });
      },
      caught: () => caught,
      // No listener is left: the signal has its default action again.
      endBy: (sig) => process.kill(process.pid, sig),
      // The files of --svg, --log and --check, as the native programs open them.
      createFile: (path) => { try { return fs.openSync(path, 'w'); } catch (e) { return -1; } },
      openFile: (path) => { try { return fs.openSync(path, 'r'); } catch (e) { return -1; } },
      closeFile: (fd) => { try { fs.closeSync(fd); } catch (e) { /* already closed */ } },
      takeKey: () => -1,
      waitKey: async () => -1,
      busy: () => false,
      yieldToPage: async () => {},
      exit: (status) => process.exit(status),
    };
    if (inputIsFile) delete host.readLater;
    return host;
  })();
}
