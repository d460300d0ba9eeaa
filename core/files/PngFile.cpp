/*
 * Builds a complete PNG in memory from 32-bit pixels. EncodePng packs each row to RGB and feeds it
 * to one zlib stream, collecting the output in pieces; PutChunk then wraps header, compressed data
 * and end mark in the order PNG requires. Bad arguments or a zlib error give an empty string, not
 * a partial picture.
 */
#include "core/files/PngFile.h"

#include <vector>
#include <zlib.h>

namespace {

void PutBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char type[4], const std::string& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so the start is taken after the length
    // is written.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    PutBigEndian(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride)
{
    if (pixels == nullptr || width < 1 || height < 1 || width > 65535 || height > 65535 ||
        stride < static_cast<std::size_t>(width))
        return {};
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        return {};
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    // Output in small pieces: a buffer for the worst case would touch megabytes that stay unused.
    std::string compressed;
    std::vector<unsigned char> piece(1 << 16);
    std::vector<unsigned char> row(rowBytes, 0); // filter byte 0: the row as it is
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * stride;
        unsigned char* to = row.data() + 1;
        for (int x = 0; x < width; ++x, to += 3) {
            const std::uint32_t p = source[x];
            // 0xFF102030 gives the bytes 10 20 30; row[0] is not touched and stays the filter
            // byte.
            to[0] = static_cast<unsigned char>(p >> 16);
            to[1] = static_cast<unsigned char>(p >> 8);
            to[2] = static_cast<unsigned char>(p);
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            result = deflate(&z, flush);
            compressed.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
        } while (result == Z_OK && (z.avail_in > 0 || (flush == Z_FINISH && z.avail_out == 0)));
        // Only Z_STREAM_END means the stream is complete. On earlier rows Z_BUF_ERROR just says
        // that no progress was possible, which is no failure.
        ok = flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR;
    }
    // Comes before the check of ok so that a failed stream frees its memory too.
    deflateEnd(&z);
    if (!ok)
        return {};

    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter method, no interlace
    std::string out("\x89PNG\r\n\x1A\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", compressed);
    PutChunk(out, "IEND", {});
    return out;
}
