// The Windows pictures, as Windows itself reads them from the resources, against the XPM
// drawings of the Qt window that they are made from: every pixel's colour, and where the
// pictures are see-through.
#include "ui/win32/pictures.h"

#include "ui/qt/folder.xpm"
#include "ui/qt/pellam.xpm"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An XPM drawing's pixels as 0xRRGGBB, none where the drawing says None.
struct TDrawing {
    int Width = 0;
    int Height = 0;
    std::vector<std::optional<std::uint32_t>> Pixels;

    std::optional<std::uint32_t> At(int X, int Y) const { return Pixels[std::size_t(Y * Width + X)]; }
};

template <std::size_t N>
TDrawing Read(const char* const (&Xpm)[N])
{
    TDrawing Drawing;
    int Colours = 0;
    int PerPixel = 0;
    std::istringstream(Xpm[0]) >> Drawing.Width >> Drawing.Height >> Colours >> PerPixel;
    std::map<std::string, std::optional<std::uint32_t>> Table;
    for (int I = 1; I <= Colours; ++I) {
        const std::string Entry = Xpm[I];
        const std::string Value = Entry.substr(Entry.rfind(' ') + 1);
        Table[Entry.substr(0, std::size_t(PerPixel))] =
            Value == "None" ? std::nullopt : std::optional<std::uint32_t>(std::stoul(Value.substr(1), nullptr, 16));
    }
    for (int Y = 0; Y < Drawing.Height; ++Y)
        for (int X = 0; X < Drawing.Width; ++X)
            Drawing.Pixels.push_back(Table.at(std::string(Xpm[1 + Colours + Y] + X * PerPixel, std::size_t(PerPixel))));
    return Drawing;
}

// A bitmap's pixels as 0xRRGGBB, top row first.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Values;

    std::uint32_t At(int X, int Y) const { return Values[std::size_t(Y * Width + X)] & 0xFFFFFF; }
};

TPixels PixelsOf(HBITMAP Bitmap)
{
    BITMAP Size{};
    GetObjectW(Bitmap, sizeof Size, &Size);
    TPixels Pixels{Size.bmWidth, Size.bmHeight, std::vector<std::uint32_t>(std::size_t(Size.bmWidth * Size.bmHeight))};
    BITMAPINFO Format{};
    Format.bmiHeader = {sizeof(BITMAPINFOHEADER), Size.bmWidth, -Size.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC Screen = GetDC(nullptr);
    GetDIBits(Screen, Bitmap, 0, UINT(Size.bmHeight), Pixels.Values.data(), &Format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, Screen);
    return Pixels;
}

std::string Hex(std::uint32_t Colour)
{
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%06X", unsigned(Colour));
    return Text;
}

// Checks Icon pixel by pixel against Drawing: the colour where the drawing has one, and
// the mask set exactly where it is see-through.
void ExpectIconDraws(HICON Icon, const TDrawing& Drawing)
{
    ASSERT_NE(Icon, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Icon, &Info));
    ASSERT_NE(Info.hbmColor, nullptr) << "a monochrome icon";
    const TPixels Colour = PixelsOf(Info.hbmColor);
    const TPixels Mask = PixelsOf(Info.hbmMask);
    DeleteObject(Info.hbmColor);
    DeleteObject(Info.hbmMask);
    ASSERT_EQ(Colour.Width, Drawing.Width);
    ASSERT_EQ(Colour.Height, Drawing.Height);
    ASSERT_EQ(Mask.Height, Drawing.Height);
    int Wrong = 0;
    for (int Y = 0; Y < Drawing.Height; ++Y)
        for (int X = 0; X < Drawing.Width; ++X) {
            const std::optional<std::uint32_t> Drawn = Drawing.At(X, Y);
            const bool SeeThrough = Mask.At(X, Y) != 0;
            if (SeeThrough != !Drawn || (Drawn && Colour.At(X, Y) != *Drawn)) {
                ADD_FAILURE() << "pixel " << X << ", " << Y << ": drawn " << (Drawn ? Hex(*Drawn) : "None")
                              << ", the icon has " << Hex(Colour.At(X, Y)) << (SeeThrough ? " see-through" : "");
                if (++Wrong == 10)
                    return;
            }
        }
}

// The glyph's drawing with every pixel of its bottom-left pixel's colour made see-through.
TDrawing WithBottomLeftColourClear(TDrawing Drawing)
{
    const std::optional<std::uint32_t> Clear = Drawing.At(0, Drawing.Height - 1);
    for (std::optional<std::uint32_t>& Pixel : Drawing.Pixels)
        if (Pixel == Clear)
            Pixel.reset();
    return Drawing;
}

TEST(PicturesTest, TheFolderGlyphIsTheDrawingWithItsSilverSeeThrough)
{
    const TDrawing Drawing = Read(folder_xpm);
    ASSERT_EQ(Drawing.At(0, Drawing.Height - 1), 0xC0C0C0u) << "the drawing's bottom-left pixel is not silver";
    HICON Glyph = FolderGlyph(GetModuleHandleW(nullptr));
    ExpectIconDraws(Glyph, WithBottomLeftColourClear(Drawing));
    DestroyIcon(Glyph);
}

TEST(PicturesTest, TheApplicationIconIsTheDrawingAt32By32)
{
    HICON Icon = ApplicationIcon(GetModuleHandleW(nullptr), 32);
    ExpectIconDraws(Icon, Read(pellam_xpm));
    DestroyIcon(Icon);
}

// Sixteen colours of the VGA palette: what the resources hold and what an old display
// shows. Every colour drawn must be one of them.
TEST(PicturesTest, TheDrawingsUseOnlyTheVgaColours)
{
    const std::uint32_t Vga[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (const TDrawing& Drawing : {Read(folder_xpm), Read(pellam_xpm)})
        for (const std::optional<std::uint32_t>& Pixel : Drawing.Pixels) {
            if (Pixel) {
                EXPECT_NE(std::find(std::begin(Vga), std::end(Vga), *Pixel), std::end(Vga)) << Hex(*Pixel);
            }
        }
}

}  // namespace
