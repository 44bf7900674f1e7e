/*
 * Turns an error code into the fixed Japanese text that what() returns, and keeps the code and the
 * system's own cause beside it unchanged.
 */
#include "conversion/in_out_error.h"

namespace {

std::string MessageText(std::int32_t ErrorCode)
{
    switch (ErrorCode) {
    case InOutCode::FileNotFound:
        return "ファイルが見つかりません";
    case InOutCode::BadFileName:
        return "不正なファイル名です";
    case InOutCode::TooManyOpenFiles:
        return "オープンしたファイルが多すぎます";
    case InOutCode::AccessDenied:
        return "ファイルへのアクセスが拒否されました";
    case InOutCode::ReadBeyondEnd:
        return "ファイルの末尾以降を読み込みました";
    case InOutCode::DiskFull:
        return "ディスクがいっぱいです";
    case InOutCode::NotNumeric:
        return "入力値が数値ではありません";
    default:
        // A code without a text of its own is shown by its number: NotOpen gives "I/O エラー (103)".
        return "I/O エラー (" + std::to_string(ErrorCode) + ")";
    }
}

}  // namespace

EInOutError::EInOutError(std::int32_t ErrorCode, std::error_code Cause)
    : std::runtime_error(MessageText(ErrorCode)), Code(ErrorCode), SystemCause(Cause)
{
}

std::string EInOutError::MessageFor(std::int32_t ErrorCode)
{
    return MessageText(ErrorCode);
}
