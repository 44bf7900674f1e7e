/*
 * Folds a UTF-8 name to upper case, so that spellings differing only in the case of the covered
 * letters give one string. FoldedName sends ASCII straight to UpperCaseOf; longer sequences go
 * through DecodeAt first and are encoded again by AppendUtf8 only when the letter changed. Letters
 * outside the ranges in UpperCaseOf, such as é, stay as they are.
 */
#include "conversion/letter_case.h"

#include <cstddef>
#include <cstdint>

namespace {

char32_t UpperCaseOf(char32_t Letter)
{
    const auto Within = [Letter](char32_t First, char32_t Last) { return Letter >= First && Letter <= Last; };
    // Capitals lie 0x20 below: U+03B1 gives U+0391. Final sigma, U+03C2, would land on U+03A2,
    // which is no letter, hence its own case.
    if (Within(U'a', U'z') || Within(U'\u03B1', U'\u03C9') || Within(U'\u0430', U'\u044F'))
        return Letter == U'\u03C2' ? U'\u03A3' : Letter - 0x20;  // final sigma folds as sigma
    if (Within(U'\uFF41', U'\uFF5A'))                            // full-width a to z
        return Letter - 0x20;
    if (Within(U'\u0450', U'\u045F'))  // Cyrillic ё and its kin
        return Letter - 0x50;
    if (Within(U'\u2170', U'\u217F'))  // small Roman numerals
        return Letter - 0x10;
    return Letter;
}

// Decodes the UTF-8 sequence at Next of two or three bytes (every letter folded here is
// in that range); 0 and a length of 1 for anything else.
char32_t DecodeAt(std::string_view Text, std::size_t Next, std::size_t& Length)
{
    const auto Byte = [&](std::size_t At) -> char32_t { return static_cast<unsigned char>(Text[At]); };
    // The bound is checked before the byte is read, so a sequence cut off at the end of Text is
    // not read past it.
    const auto IsContinuation = [&](std::size_t At) { return At < Text.size() && (Byte(At) & 0xC0) == 0x80; };
    Length = 1;
    if ((Byte(Next) & 0xE0) == 0xC0 && IsContinuation(Next + 1)) {
        Length = 2;
        // Five bits of the lead byte, then six of the next: D1 91 gives 0x11 << 6 | 0x11, which is
        // U+0451.
        return ((Byte(Next) & 0x1F) << 6) | (Byte(Next + 1) & 0x3F);
    }
    if ((Byte(Next) & 0xF0) == 0xE0 && IsContinuation(Next + 1) && IsContinuation(Next + 2)) {
        Length = 3;
        return ((Byte(Next) & 0x0F) << 12) | ((Byte(Next + 1) & 0x3F) << 6) | (Byte(Next + 2) & 0x3F);
    }
    return 0;
}

// Letter must lie from U+0080 to U+FFFF, since no one-byte or four-byte form is written: U+0401
// becomes D0 81.
void AppendUtf8(std::string& Text, char32_t Letter)
{
    if (Letter < 0x800) {
        Text += static_cast<char>(0xC0 | (Letter >> 6));
    } else {
        Text += static_cast<char>(0xE0 | (Letter >> 12));
        Text += static_cast<char>(0x80 | ((Letter >> 6) & 0x3F));
    }
    Text += static_cast<char>(0x80 | (Letter & 0x3F));
}

}  // namespace

std::string FoldedName(std::string_view Name)
{
    std::string Folded;
    Folded.reserve(Name.size());
    for (std::size_t Next = 0; Next < Name.size();) {
        const auto Byte = static_cast<unsigned char>(Name[Next]);
        if (Byte < 0x80) {
            Folded += static_cast<char>(UpperCaseOf(Byte));
            ++Next;
            continue;
        }
        std::size_t Length = 0;
        const char32_t Letter = DecodeAt(Name, Next, Length);
        // 0 marks what DecodeAt could not decode; it equals Letter, so the byte is copied
        // unchanged. A four-byte character passes through this way, byte by byte.
        const char32_t Upper = Letter == 0 ? 0 : UpperCaseOf(Letter);
        if (Upper != Letter)
            AppendUtf8(Folded, Upper);
        else
            Folded += Name.substr(Next, Length);
        Next += Length;
    }
    return Folded;
}
