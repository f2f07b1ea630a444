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
    return {
      keyboard: false,
      // Keys are read from standard input's stream, as they are on pipes.
      terminal: (fd) => fd !== 0 && tty.isatty(fd),
      clearScreen: tty.isatty(1) && process.env.TERM !== 'dumb',
      write(fd, bytes) {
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
      takeKey: () => -1,
      waitKey: async () => -1,
      busy: () => false,
      yieldToPage: async () => {},
      exit: (status) => process.exit(status),
    };
  })();
}
