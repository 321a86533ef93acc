/* A small Windows program, run under Wine by the tests: it asks Windows' own
 * code (under Wine: its user32) how it reads our icon and cursor files.
 *
 *   windows_probe.exe choose ICON.ico FOLDER SIZE...
 *     For each SIZE prints "SIZE INDEX WIDTH HEIGHT": the index of the image
 *     LookupIconIdFromDirectoryEx chooses and the edges the directory gives
 *     it, and writes FOLDER/SIZE-black.rgb and FOLDER/SIZE-white.rgb: the
 *     image as CreateIconFromResourceEx and DrawIconEx draw it at
 *     SIZE x SIZE on black and on white, as R, G, B bytes, top row first.
 *
 *   windows_probe.exe load icon|cursor FILE SIZE
 *     Loads FILE with LoadImageW(..., SIZE, SIZE, LR_LOADFROMFILE) and prints
 *       size W H            the loaded image's edges
 *       hotspot X Y         GetIconInfo's click point (an icon's is its centre)
 *       steps N             GetCursorFrameInfo's steps (1 for a still image)
 *       step I JIFFIES      each step's time
 *       draw I black|white  then SIZE rows of SIZE RRGGBB words: step I drawn
 *                           by DrawIconEx on a black and on a white square
 *
 * Exit status 0, 1 on a failure (with a line on standard error), 2 for a
 * refused command line. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Exported by user32 but in no header. */
typedef HCURSOR(WINAPI* CursorFrameInfo)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);

static int fail(const char* what)
{
    fprintf(stderr, "%s failed (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

/* Step `step` of `image` drawn by DrawIconEx on a SIZE x SIZE square of
 * `background`, as 0x00RRGGBB words, top row first; NULL on a failure. The
 * caller frees the words. */
static DWORD* drawStep(HICON image, int size, UINT step, DWORD background)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; /* top row first */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    DWORD* drawn = malloc(sizeof(DWORD) * (size_t)size * (size_t)size);
    if (dc == NULL || bitmap == NULL || drawn == NULL) {
        fail("CreateDIBSection");
        free(drawn);
        return NULL;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    DWORD* pixels = (DWORD*)bits;
    for (int i = 0; i < size * size; ++i)
        pixels[i] = background;
    if (DrawIconEx(dc, 0, 0, image, size, size, step, NULL, DI_NORMAL)) {
        GdiFlush();
        for (int i = 0; i < size * size; ++i)
            drawn[i] = pixels[i] & 0xFFFFFF;
    } else {
        fail("DrawIconEx");
        free(drawn);
        drawn = NULL;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

/* ---- choose: which image of an icon file Windows takes for each size ---- */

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

/* The drawing of `icon` on `background` as R, G, B bytes in the file `path`. */
static int writeDrawing(HICON icon, int size, DWORD background, const char* path)
{
    DWORD* drawn = drawStep(icon, size, 0, background);
    FILE* out = drawn != NULL ? fopen(path, "wb") : NULL;
    int written = out != NULL;
    for (int pixel = 0; written && pixel < size * size; ++pixel) {
        const unsigned char rgb[3] = {(unsigned char)(drawn[pixel] >> 16), (unsigned char)(drawn[pixel] >> 8),
                                      (unsigned char)drawn[pixel]};
        written = fwrite(rgb, 1, 3, out) == 3;
    }
    if (out != NULL && fclose(out) != 0)
        written = 0;
    free(drawn);
    return written;
}

static int choose(int argc, char** argv)
{
    long length = 0;
    unsigned char* file = readWhole(argv[0], &length);
    if (file == NULL || length < 6)
        return fail("reading the icon");
    const unsigned count = readWord(file + 4);
    unsigned char* directory = length >= 6 + 16 * (long)count ? resourceDirectory(file, count) : NULL;
    if (directory == NULL)
        return fail("reading the directory");
    for (int argument = 2; argument < argc; ++argument) {
        const int size = atoi(argv[argument]);
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        if (id < 1 || id > (int)count)
            return fail("LookupIconIdFromDirectoryEx");
        const unsigned char* entry = file + 6 + 16 * (id - 1);
        const unsigned long bytes = readLong(entry + 8);
        const unsigned long offset = readLong(entry + 12);
        if (offset > (unsigned long)length || bytes > (unsigned long)length - offset)
            return fail("finding the image");
        printf("%d %d %d %d\n", size, id - 1, entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1]);
        HICON icon = CreateIconFromResourceEx(file + offset, bytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        char black[MAX_PATH];
        char white[MAX_PATH];
        snprintf(black, sizeof black, "%s\\%d-black.rgb", argv[1], size);
        snprintf(white, sizeof white, "%s\\%d-white.rgb", argv[1], size);
        if (icon == NULL)
            return fail("CreateIconFromResourceEx");
        if (!writeDrawing(icon, size, 0x000000, black) || !writeDrawing(icon, size, 0xFFFFFF, white))
            return fail("writing the drawings");
        DestroyIcon(icon);
    }
    return 0;
}

/* ---- load: a whole icon or cursor file as LoadImageW loads it ---- */

static int printStep(HICON image, int size, UINT step, DWORD background, const char* name)
{
    DWORD* drawn = drawStep(image, size, step, background);
    if (drawn == NULL)
        return 1;
    printf("draw %u %s\n", step, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            printf("%s%06lx", x == 0 ? "" : " ", (unsigned long)drawn[y * size + x]);
        printf("\n");
    }
    free(drawn);
    return 0;
}

static int load(const char* kindName, const char* file, int size)
{
    const UINT kind = strcmp(kindName, "icon") == 0 ? IMAGE_ICON : IMAGE_CURSOR;
    WCHAR path[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, file, -1, path, MAX_PATH) == 0)
        return fail("MultiByteToWideChar");
    HICON image = (HICON)LoadImageW(NULL, path, kind, size, size, LR_LOADFROMFILE);
    if (image == NULL)
        return fail("LoadImageW");

    ICONINFO iconInfo;
    if (!GetIconInfo(image, &iconInfo))
        return fail("GetIconInfo");
    BITMAP bitmap;
    const int hasColor = iconInfo.hbmColor != NULL;
    if (!GetObjectW(hasColor ? iconInfo.hbmColor : iconInfo.hbmMask, sizeof bitmap, &bitmap))
        return fail("GetObjectW");
    printf("size %ld %ld\n", (long)bitmap.bmWidth, (long)(hasColor ? bitmap.bmHeight : bitmap.bmHeight / 2));
    printf("hotspot %lu %lu\n", (unsigned long)iconInfo.xHotspot, (unsigned long)iconInfo.yHotspot);

    CursorFrameInfo frameInfo = (CursorFrameInfo)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo");
    if (frameInfo == NULL)
        return fail("GetProcAddress(GetCursorFrameInfo)");
    DWORD jiffies = 0, steps = 0;
    if (frameInfo(image, 0, 0, &jiffies, &steps) == NULL)
        return fail("GetCursorFrameInfo");
    printf("steps %lu\n", (unsigned long)steps);
    for (DWORD step = 0; step < steps; ++step) {
        DWORD stepCount = 0;
        if (frameInfo(image, 0, step, &jiffies, &stepCount) == NULL)
            return fail("GetCursorFrameInfo");
        printf("step %lu %lu\n", (unsigned long)step, (unsigned long)jiffies);
    }
    for (DWORD step = 0; step < steps; ++step)
        if (printStep(image, size, step, 0x000000, "black") != 0 || printStep(image, size, step, 0xFFFFFF, "white") != 0)
            return 1;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 4 && strcmp(argv[1], "choose") == 0)
        return choose(argc - 2, argv + 2);
    if (argc == 5 && strcmp(argv[1], "load") == 0 && (strcmp(argv[2], "icon") == 0 || strcmp(argv[2], "cursor") == 0))
        return load(argv[2], argv[3], atoi(argv[4]));
    fprintf(stderr, "usage: windows_probe.exe choose ICON.ico FOLDER SIZE...\n"
                    "       windows_probe.exe load icon|cursor FILE SIZE\n");
    return 2;
}
