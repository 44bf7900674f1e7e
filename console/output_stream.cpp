/*
 * Gathers small blocks in Held and sends them out together; Flush and large blocks both go through
 * Pass, which counts the bytes.
 */
#include "console/output_stream.h"

#include "console/console_io.h"

TStandardOutput::TStandardOutput() : Identity(IdentityOfStandardOutput())
{
    Held.reserve(Capacity);
}

void TStandardOutput::Write(const unsigned char* Bytes, std::size_t Count)
{
    if (Held.size() + Count > Capacity)
        Flush();
    // Held is empty here, as any held byte plus such a Count exceeds Capacity and was flushed
    // above, so the order is kept.
    if (Count >= Capacity)
        return Pass(Bytes, Count);
    Held.insert(Held.end(), Bytes, Bytes + Count);
}

void TStandardOutput::Flush()
{
    if (Held.empty())
        return;
    Pass(Held.data(), Held.size());
    Held.clear();
}

void TStandardOutput::Pass(const unsigned char* Bytes, std::size_t Count)
{
    WriteBytesToOutput(Bytes, Count);
    Passed += static_cast<std::int64_t>(Count);
}
