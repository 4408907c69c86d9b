/* The floor of reading a grid file: the least a program does with ecCodes to take a regular
 * latitude-longitude grid's fields at some positions. Every message of FILE is read by ecCodes, its values
 * decoded and the four points around each position weighed; no key is checked beyond the five that place the
 * grid (scanned from the north-west, as the model's files are). The sum of all is printed, so that nothing is
 * left out. minimal_grib [--wind] POSITIONS FILE    POSITIONS: a "latitude longitude" line (degrees) a
 * position;
 *                                           --wind: only u, v and gh (by their parameter numbers) decoded,
 *                                           every other message opened by ecCodes and let go */

#include <eccodes.h>

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Fail(const char* what, const char* name) {
    fprintf(stderr, "minimal_grib: %s %s\n", what, name);
    exit(1);
}

int main(int argc, char** argv) {
    const int wind = argc == 4 && strcmp(argv[1], "--wind") == 0;
    if (argc != 3 && !wind) {
        fprintf(stderr, "usage: minimal_grib [--wind] POSITIONS FILE\n");
        return 2;
    }
    argv += wind;
    FILE* list = fopen(argv[1], "r");
    if (list == NULL) Fail("cannot open", argv[1]);
    size_t count = 0, room = 1024;
    double* lat = malloc(room * sizeof *lat);
    double* lon = malloc(room * sizeof *lon);
    if (lat == NULL || lon == NULL) Fail("out of memory for", argv[1]);
    while (fscanf(list, "%lf %lf", &lat[count], &lon[count]) == 2)
        if (++count == room) {
            room *= 2;
            lat = realloc(lat, room * sizeof *lat);
            lon = realloc(lon, room * sizeof *lon);
            if (lat == NULL || lon == NULL) Fail("out of memory for", argv[1]);
        }
    fclose(list);

    FILE* file = fopen(argv[2], "rb");
    if (file == NULL) Fail("cannot open", argv[2]);
    double* values = NULL;
    size_t held = 0;
    double sum = 0;
    int error = 0;
    codes_handle* h = NULL;
    while ((h = codes_handle_new_from_file(NULL, file, PRODUCT_GRIB, &error)) != NULL) {
        long discipline = 0, category = 0, number = 0;
        if (wind && (codes_get_long(h, "discipline", &discipline) != 0 ||
                     codes_get_long(h, "parameterCategory", &category) != 0 ||
                     codes_get_long(h, "parameterNumber", &number) != 0 || discipline != 0 ||
                     !((category == 2 && (number == 2 || number == 3)) || (category == 3 && number == 5)))) {
            codes_handle_delete(h);
            continue;
        }
        long ni = 0, nj = 0;
        double lat1 = 0, lon1 = 0, step = 0;
        size_t size = 0;
        if (codes_get_long(h, "Ni", &ni) != 0 || codes_get_long(h, "Nj", &nj) != 0 ||
            codes_get_double(h, "latitudeOfFirstGridPointInDegrees", &lat1) != 0 ||
            codes_get_double(h, "longitudeOfFirstGridPointInDegrees", &lon1) != 0 ||
            codes_get_double(h, "iDirectionIncrementInDegrees", &step) != 0 ||
            codes_get_size(h, "values", &size) != 0)
            Fail("a message without its grid in", argv[2]);
        if (size > held) {
            free(values);
            values = malloc(size * sizeof *values);
            if (values == NULL) Fail("out of memory for", argv[2]);
            held = size;
        }
        if (codes_get_double_array(h, "values", values, &size) != 0) Fail("cannot decode", argv[2]);
        const int global = fabs(ni * step - 360) < 1e-6;
        for (size_t p = 0; p < count; ++p) {
            const double x = fmod(lon[p] - lon1 + 720, 360) / step, y = (lat1 - lat[p]) / step;
            const long i = (long)x, j = (long)y;
            const long east = i + 1 < ni ? i + 1 : (global ? 0 : i), south = j + 1 < nj ? j + 1 : j;
            const double fx = x - i, fy = y - j;
            sum += (1 - fx) * (1 - fy) * values[j * ni + i] + fx * (1 - fy) * values[j * ni + east] +
                   (1 - fx) * fy * values[south * ni + i] + fx * fy * values[south * ni + east];
        }
        codes_handle_delete(h);
    }
    if (error != 0) Fail("cannot read a message of", argv[2]);
    fclose(file);
    free(values);
    printf("%.6g\n", sum);
    return 0;
}
