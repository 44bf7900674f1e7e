/*
 * Copies a file from an offset on with bare system calls, one block at a time through a single
 * buffer.
 */
#include "plain_copy.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize)
{
    int In = open(Source.c_str(), O_RDONLY);
    int Out = open(Target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (In < 0 || Out < 0 || lseek(In, static_cast<off_t>(Offset), SEEK_SET) < 0)
        throw std::runtime_error("plain copy: cannot open " + Source + " or " + Target);
    std::vector<char> Block(BlockSize);
    for (;;) {
        ssize_t Read = read(In, Block.data(), Block.size());
        if (Read <= 0)
            break;
        // Read can be less than BlockSize, as at the end of the file, so just that many bytes are
        // written.
        if (write(Out, Block.data(), static_cast<std::size_t>(Read)) != Read)
            throw std::runtime_error("plain copy: short write");
    }
    close(In);
    close(Out);
}
