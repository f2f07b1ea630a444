/* The same dialogue as one would write it in plain C: the same texts and
 * loops, glibc's scanf and printf ("% lf" and friends), CR LF spelled as
 * "\r\n" in the formats, f from glibc's cos and pow in double.  Keys come
 * from standard input (new lines skipped), as the programs take them when
 * standard input is not a terminal.  Its rows may differ from the
 * programs' in a last digit (double instead of extended arithmetic, ties
 * to even); the work is the same. */
#include <ctype.h>
#include <math.h>
#include <stdio.h>

static double fun(double x) { return pow(cos(x), 2) - 0.5 * x + 10; }

static int key(void) {
    int c;
    do c = getchar();
    while (c == '\n' || c == '\r');
    return c;
}

int main(void) {
    double a = 0, b = 0, c = 0, h = 0, tol = 0, prod_fun;
    int i, bandera = 0;
    char corre = 's';

    printf("\r\n\t T A B U L A C I O N ");
    while (corre == 's') {
        printf("\r\n\t Dame el valor inicial  de la tabulaci\xA2n:   ");
        scanf("%lf", &a);
        printf("\r\n\t Dame el valor del espaciamiento:           ");
        scanf("%lf", &h);
        printf("\r\n\t  x \t y");
        for (i = 0; i < 10; i++) printf("\r\n\t % lf \t\t % lf ", i * h + a, fun(i * h + a));
        printf("\r\n\t Deseas tabular otra vez (s/n) ");
        corre = (char)tolower(key());
    }
    do {
        printf("\r\n\t Dame el valor del limite inferior a = ");
        scanf("%lf", &a);
        printf("\r\n\t Dame el valor del limite superior b = ");
        scanf("%lf", &b);
    } while (fun(a) * fun(b) > 0 || a > b);
    printf("\r\n\t Dame el valor de la tolerancia tol =  ");
    scanf("%lf", &tol);

    printf("\r\n\r\n\t\t P A R A M E T R O S");
    printf("\r\n\t Intervalo inicial *** ( %lf, %lf ) *** ", a, b);
    printf("\r\n\t Tolerancia = %lf", tol);
    printf("\r\n\r\n  i        a        c        b        ");
    printf("f(a)     f(c)     f(b)     f(a)*f(b)");
    i = 0;
    prod_fun = fun(a) * fun(b);
    do {
        i++;
        c = (a + b) / 2;
        printf("\r\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ", i, a, c, b);
        printf("% 3.5lf  % 3.5lf  % 3.5lf  ", fun(a), fun(c), fun(b));
        printf("% 3.5lf", fun(a) * fun(b));
        if (fun(c) * fun(a) > 0)
            a = c;
        else
            b = c;
        if (i % 5 == 0 && fabs(fun(a) * fun(b)) > fabs(prod_fun)) bandera = 1;
    } while (fabs(fun(c)) > tol && bandera == 0);
    if (bandera)
        printf("\r\n\r\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD");
    else
        printf("\r\n\r\n\t La raiz es %lf ", c);
    key();
    return 0;
}
