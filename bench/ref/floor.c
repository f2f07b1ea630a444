/* The floor of a session: the bytes a run writes, already known, read from
 * the file named by the first argument and written to standard output with
 * one fputs.  Nothing is computed, formatted or read from standard input. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 2;
    char* text = malloc((size_t)st.st_size + 1);
    if (!text) return 2;
    ssize_t got = 0;
    while (got < st.st_size) {
        ssize_t n = read(fd, text + got, (size_t)(st.st_size - got));
        if (n <= 0) return 2;
        got += n;
    }
    close(fd);
    text[got] = '\0';
    fputs(text, stdout);
    return 0;
}
