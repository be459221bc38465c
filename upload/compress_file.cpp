/*
 * Reads a file in 32 KiB chunks and feeds every chunk through one zlib deflate stream at level 9,
 * returning the whole compressed stream as a string. compressFile owns the file and the stream and
 * drives the reading; deflateInto drains the stream into the output, once per chunk and then once
 * more with Z_FINISH to close it. Each failure becomes a VorskException with its own code.
 */
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "upload/upload_form.h"

namespace {

constexpr size_t kChunk = 32768;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Runs deflate over what the stream holds until it has consumed it (or, finishing, until
// the stream ends), appending every output buffer.
void deflateInto(z_stream& stream, int flush, std::string& out) {
  unsigned char buffer[kChunk];
  for (;;) {
    stream.next_out = buffer;
    stream.avail_out = kChunk;
    int result = deflate(&stream, flush);
    out.append(reinterpret_cast<char*>(buffer), kChunk - stream.avail_out);
    if (flush == Z_FINISH) {
      if (result == Z_STREAM_END) return;
      if (result != Z_OK) break;
    } else {
      if (result != Z_OK) break;
      // Without a flush, a chunk is done once deflate has taken all input and still left output
      // room; a full buffer means more output may be pending, so the loop runs again.
      if (stream.avail_in == 0 && stream.avail_out != 0) return;
    }
  }
  throw VorskException{kVorskCompressFailed, "Error occurred while compressing data for transmission"};
}

}  // namespace

std::string compressFile(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw VorskException{kVorskCannotOpen, "Unable to open input file '" + path + "'."};
  z_stream stream{};
  int init = deflateInit(&stream, 9);
  if (init != Z_OK) {
    throw VorskException{kVorskCompressorInit, "Compressor returned " + std::to_string(init) + " during initialization."};
  }
  // Ends the stream if anything below throws; it is released before the explicit deflateEnd so the
  // stream is ended once and that result can be checked.
  std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, deflateEnd);
  std::string out;
  unsigned char chunk[kChunk];
  for (;;) {
    size_t got = std::fread(chunk, 1, kChunk, file.get());
    if (std::ferror(file.get())) throw VorskException{kVorskCannotRead, "Failure in reading input file '" + path + "'."};
    // Read errors are caught just above, so 0 here means end of file; an empty file still gets a
    // complete stream from the finish pass.
    if (got == 0) break;
    stream.next_in = chunk;
    stream.avail_in = static_cast<uInt>(got);
    deflateInto(stream, Z_NO_FLUSH, out);
  }
  deflateInto(stream, Z_FINISH, out);
  ending.release();
  if (deflateEnd(&stream) != Z_OK) {
    throw VorskException{kVorskCompressFailed, "Error occurred while compressing data for transmission (end)"};
  }
  return out;
}
