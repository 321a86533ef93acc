/* A small Windows program, run under Wine by the tests: it asks Windows' own
 * icon code which image of an icon file it takes for each size, and how it
 * draws that image.
 *
 *   windows_icon_probe ICON.ico FOLDER SIZE...
 *
 * For each SIZE it prints "SIZE INDEX WIDTH HEIGHT": the index of the image
 * LookupIconIdFromDirectoryEx chose and the edges the directory gives it,
 * and writes FOLDER/SIZE-black.rgb and FOLDER/SIZE-white.rgb: the image as
 * CreateIconFromResourceEx and DrawIconEx draw it at SIZE x SIZE on black
 * and on white, as R, G, B bytes, top row first. Exits 1 on any failure. */

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <stdlib.h>

static unsigned char* readWhole(const char* path, long* length)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL || fseek(file, 0, SEEK_END) != 0)
        return NULL;
    *length = ftell(file);
    unsigned char* bytes = malloc((size_t)*length);
    rewind(file);
    if (bytes == NULL || fread(bytes, 1, (size_t)*length, file) != (size_t)*length)
        return NULL;
    fclose(file);
    return bytes;
}

static unsigned readWord(const unsigned char* at) { return at[0] | (unsigned)at[1] << 8; }
static unsigned long readLong(const unsigned char* at) { return readWord(at) | (unsigned long)readWord(at + 2) << 16; }

/* The file's directory (16-byte entries with offsets) in the form the
 * resource functions take (14-byte entries with an identifier, here the
 * image's index + 1). */
static unsigned char* resourceDirectory(const unsigned char* file, unsigned count)
{
    unsigned char* directory = malloc(6 + 14 * (size_t)count);
    if (directory == NULL)
        return NULL;
    memcpy(directory, file, 6);
    for (unsigned i = 0; i < count; ++i) {
        memcpy(directory + 6 + 14 * i, file + 6 + 16 * i, 12);
        directory[6 + 14 * i + 12] = (unsigned char)((i + 1) & 0xFF);
        directory[6 + 14 * i + 13] = (unsigned char)((i + 1) >> 8);
    }
    return directory;
}

static int drawOn(HICON icon, int size, COLORREF background, const char* path)
{
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; /* top row first */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (dc == NULL || bitmap == NULL)
        return 0;
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, size, size};
    FillRect(dc, &all, brush);
    const BOOL drawn = DrawIconEx(dc, 0, 0, icon, size, size, 0, NULL, DI_NORMAL);
    GdiFlush();
    FILE* out = fopen(path, "wb");
    int written = drawn && out != NULL;
    const unsigned char* bgra = bits;
    for (int pixel = 0; written && pixel < size * size; ++pixel) {
        const unsigned char rgb[3] = {bgra[4 * pixel + 2], bgra[4 * pixel + 1], bgra[4 * pixel]};
        written = fwrite(rgb, 1, 3, out) == 3;
    }
    if (out != NULL && fclose(out) != 0)
        written = 0;
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return written;
}

int main(int argc, char** argv)
{
    long length = 0;
    unsigned char* file = argc > 3 ? readWhole(argv[1], &length) : NULL;
    if (file == NULL || length < 6) {
        fprintf(stderr, "usage: windows_icon_probe ICON.ico FOLDER SIZE...\n");
        return 1;
    }
    const unsigned count = readWord(file + 4);
    unsigned char* directory = length >= 6 + 16 * (long)count ? resourceDirectory(file, count) : NULL;
    if (directory == NULL)
        return 1;
    for (int argument = 3; argument < argc; ++argument) {
        const int size = atoi(argv[argument]);
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        if (id < 1 || id > (int)count)
            return 1;
        const unsigned char* entry = file + 6 + 16 * (id - 1);
        const unsigned long bytes = readLong(entry + 8);
        const unsigned long offset = readLong(entry + 12);
        if (offset > (unsigned long)length || bytes > (unsigned long)length - offset)
            return 1;
        printf("%d %d %d %d\n", size, id - 1, entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1]);
        HICON icon = CreateIconFromResourceEx(file + offset, bytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        char black[MAX_PATH];
        char white[MAX_PATH];
        snprintf(black, sizeof black, "%s\\%d-black.rgb", argv[2], size);
        snprintf(white, sizeof white, "%s\\%d-white.rgb", argv[2], size);
        if (icon == NULL || !drawOn(icon, size, RGB(0, 0, 0), black) || !drawOn(icon, size, RGB(255, 255, 255), white))
            return 1;
        DestroyIcon(icon);
    }
    return 0;
}
