// The host of the programs under node: the process's standard streams,
// read and written synchronously, so that
//   node KORVEN1.js < in > out 2> err
// behaves as the native program does on pipes.  The page passes a host of
// its own (web/page.js) as Module.korvenHost; runtime/platform/web.cpp
// says what each member does.
if (!Module.korvenHost && typeof process === 'object' && typeof require === 'function') {
  Module.korvenHost = (() => {
    const fs = require('fs');
    const tty = require('tty');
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
    return {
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
  })();
}
