/* Reads an icon or cursor file with Windows' own code (under Wine: its
 * user32) and prints what Windows makes of it, for the tests to compare:
 *   windows_image_probe.exe icon|cursor FILE SIZE
 * loads FILE with LoadImageW(..., SIZE, SIZE, LR_LOADFROMFILE) and prints
 *   size W H            the loaded image's edges
 *   hotspot X Y         GetIconInfo's click point (an icon's is its centre)
 *   steps N             GetCursorFrameInfo's steps (1 for a still image)
 *   step I JIFFIES      each step's time
 *   draw I black|white  then SIZE rows of SIZE RRGGBB words: step I drawn
 *                       by DrawIconEx on a black and on a white square
 * Exit status 0, or 1 with a line on standard error. */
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

static int drawStep(HICON image, int size, UINT step, DWORD background, const char* name)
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
    if (dc == NULL || bitmap == NULL)
        return fail("CreateDIBSection");
    HGDIOBJ old = SelectObject(dc, bitmap);
    DWORD* pixels = (DWORD*)bits;
    for (int i = 0; i < size * size; ++i)
        pixels[i] = background;
    if (!DrawIconEx(dc, 0, 0, image, size, size, step, NULL, DI_NORMAL))
        return fail("DrawIconEx");
    GdiFlush();
    printf("draw %u %s\n", step, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            printf("%s%06lx", x == 0 ? "" : " ", (unsigned long)(pixels[y * size + x] & 0xFFFFFF));
        printf("\n");
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "icon") != 0 && strcmp(argv[1], "cursor") != 0)) {
        fprintf(stderr, "usage: windows_image_probe.exe icon|cursor FILE SIZE\n");
        return 2;
    }
    const UINT kind = strcmp(argv[1], "icon") == 0 ? IMAGE_ICON : IMAGE_CURSOR;
    const int size = atoi(argv[3]);
    WCHAR path[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, path, MAX_PATH) == 0)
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
        if (drawStep(image, size, step, 0x000000, "black") != 0 || drawStep(image, size, step, 0xFFFFFF, "white") != 0)
            return 1;
    return 0;
}
