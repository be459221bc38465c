// A full class (bench/full_class.h) read from its file, recomputed and written, each timed
// on its own, and the read and the write once more without the file, to tell the file's
// share from the class file code's. Prints "<name> <seconds>" per operation (best of the
// runs) and the file's size.
//
//     class_bench FOLDER [RUNS]
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "bench/bench_timing.h"
#include "bench/full_class.h"
#include "tests/model/class_file_sink.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class FileSink : public ClassFileSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        return std::fwrite(bytes, 1, count, file_) == count;
    }

private:
    std::FILE* file_;
};

bool WriteClassFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    StampClassForSaving();
    FileSink sink(file);
    const bool encoded = EncodeClassFile(&sink);
    return std::fclose(file) == 0 && encoded;
}

bool ReadClassFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.resize(MAX_CLASS_FILE_SIZE + 1);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return DecodeClassFile(nullptr, bytes.data(), read) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: class_bench FOLDER [RUNS]\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/full.tbk";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 50;
    static BenchPlatform platform;
    SetCurrentPlatform(&platform);
    FillFullClass();

    bool ok = true;
    PrintFigure("class_write", BestSeconds(runs, [&] { ok = ok && WriteClassFile(path); }));
    ClassFileSinkToMemory encoded;
    encoded.data.reserve(MAX_CLASS_FILE_SIZE);
    PrintFigure("class_encode", BestSeconds(runs, [&] {
        encoded.data.clear();
        ok = ok && EncodeClassFile(&encoded);
    }));
    std::vector<uint8_t> bytes;
    PrintFigure("class_read", BestSeconds(runs, [&] { ok = ok && ReadClassFile(path, bytes); }));
    PrintFigure("class_decode", BestSeconds(runs, [&] {
        ok = ok && DecodeClassFile(nullptr, encoded.data.data(), encoded.data.size()) == 0;
    }));
    if (CountStudents() != MAX_STUDENTS || gScores[MAX_STUDENTS - 1][5][149] == SCORE_EMPTY) {
        std::fprintf(stderr, "class_bench: the class did not come back whole\n");
        return 1;
    }
    PrintFigure("class_recount", BestSeconds(runs, [] { RecountScoresAndGrades(); }));
    std::printf("class_bytes %zu\n", encoded.data.size());
    if (!ok) {
        std::fprintf(stderr, "class_bench: a read or write failed\n");
        return 1;
    }
    return 0;
}
