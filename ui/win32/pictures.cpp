/*
 * Loads pictures from the program's resources as icons, turning the folder bitmap into one through
 * a temporary device context and image list.
 */
#include "ui/win32/pictures.h"

#include "ui/win32/resource_ids.h"

#include <commctrl.h>

HICON FolderGlyph(HINSTANCE Program)
{
    auto* Picture = static_cast<HBITMAP>(
        LoadImageW(Program, MAKEINTRESOURCEW(IDB_FOLDER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!Picture)
        return nullptr;
    BITMAP Size{};
    GetObjectW(Picture, sizeof Size, &Size);
    HDC Memory = CreateCompatibleDC(nullptr);
    HGDIOBJ Before = SelectObject(Memory, Picture);
    // Rows count down from the top, so a bitmap 12 high has its bottom-left pixel at (0, 11).
    const COLORREF Transparent = GetPixel(Memory, 0, Size.bmHeight - 1);
    // The image list cannot use the bitmap while it is still selected here.
    SelectObject(Memory, Before);
    DeleteDC(Memory);

    // The image list makes the mask from the transparent colour; an icon carries both.
    HIMAGELIST List = ImageList_Create(Size.bmWidth, Size.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 0);
    ImageList_AddMasked(List, Picture, Transparent);
    HICON Glyph = ImageList_GetIcon(List, 0, ILD_TRANSPARENT);
    ImageList_Destroy(List);
    DeleteObject(Picture);
    return Glyph;
}

HICON ApplicationIcon(HINSTANCE Program, int Side)
{
    // Without LR_DEFAULTSIZE, a Side of 0 means the resource's own size.
    return static_cast<HICON>(LoadImageW(Program, MAKEINTRESOURCEW(IDI_PELLAM), IMAGE_ICON, Side, Side, 0));
}
