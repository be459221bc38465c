// Runs the fuzz entry of the clipboard records over its corpus: a student record and an
// assignment record packed from a filled class, each cut short and made longer, and with
// every field's first and last bytes (and each word of the numbers) replaced by the values
// the checks turn on. Under the host tree's sanitizers any fault ends the run. With a
// folder argument it writes the two records there as a corpus for a fuzzer instead.
#include "app/model/transfer_records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Field offsets of the two records, with the end of each record.
const size_t STUDENT_FIELDS[] = {0,    16,   48,   304,  560,  2096, 2996,
                                 6596, 6600, 6604, 6964};
const size_t ASSIGNMENT_FIELDS[] = {0, 48, 52, 56, 1056, 1306, 1308, 1312};
const uint8_t TURNING_BYTES[] = {0x00, 0x01, 0x07, 0x08, 0x0B, 0x0C, 0x7F, 0x80, 0xFE, 0xFF};

void FillClass()
{
    for (int s = 0; s < 4; s++) {
        snprintf(gStudents[s].id, sizeof gStudents[s].id, "10%02d", s);
        snprintf(gStudents[s].name, sizeof gStudents[s].name, "Pupil, Number %d", s);
        snprintf(gStudentEmails[s].recipients, 256, "pupil%d@example.org", s);
        for (int t = 0; t < MAX_TERMS; t++) {
            snprintf(gStudentComments[s][t], 256, "Term %d comment", t + 1);
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                gScores[s][t][a] = static_cast<ScoreValue>(a % 3 == 0 ? SCORE_EMPTY : a * 7);
                gScoreFootnotes[s][t][a] = static_cast<uint8_t>(a % 9 == 8 ? 0xFF : a % 8);
            }
        }
        for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
            gAttendance[s][d] = static_cast<uint8_t>(d % 5 == 4 ? 0xFF : d % 8);
    }
    strcpy(gAssignments[0][0].name, "Chapter Test");
    gAssignments[0][0].category = 11;
    gAssignments[0][0].pointsPossible = 1000;
}

std::vector<uint8_t> Bytes(const void* record, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

size_t runs = 0;

void Run(const std::vector<uint8_t>& block)
{
    LLVMFuzzerTestOneInput(block.data(), block.size());
    runs++;
}

// The record whole, cut and lengthened, then each turning byte at each field's edges and at
// every byte of its first word.
template <size_t N>
void RunVariants(const std::vector<uint8_t>& record, const size_t (&fields)[N])
{
    const size_t size = record.size();
    for (size_t length : {size_t(0), size_t(1), size - 1, size, size + 1, 2 * size}) {
        size_t kept = length < size ? length : size;
        std::vector<uint8_t> block(record.begin(), record.begin() + kept);
        block.resize(length, 0);
        Run(block);
    }
    for (size_t f = 0; f + 1 < N; f++) {
        std::vector<size_t> places = {fields[f + 1] - 1};
        for (size_t at = fields[f]; at < fields[f] + 4 && at < fields[f + 1]; at++)
            places.push_back(at);
        for (size_t at : places) {
            for (uint8_t value : TURNING_BYTES) {
                std::vector<uint8_t> changed = record;
                changed[at] = value;
                Run(changed);
            }
        }
        // The whole field without a zero byte.
        std::vector<uint8_t> filled = record;
        memset(filled.data() + fields[f], 'x', fields[f + 1] - fields[f]);
        Run(filled);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    FillClass();
    PackStudentRecord(1);
    std::vector<uint8_t> student = Bytes(&gStudentTransfer, sizeof gStudentTransfer);
    PackAssignmentRecord(0);
    std::vector<uint8_t> assignment = Bytes(&gAssignmentTransfer, sizeof gAssignmentTransfer);
    if (argc == 2) {
        std::ofstream(std::string(argv[1]) + "/student", std::ios::binary)
            .write(reinterpret_cast<const char*>(student.data()), student.size());
        std::ofstream(std::string(argv[1]) + "/assignment", std::ios::binary)
            .write(reinterpret_cast<const char*>(assignment.data()), assignment.size());
        return 0;
    }
    RunVariants(student, STUDENT_FIELDS);
    RunVariants(assignment, ASSIGNMENT_FIELDS);
    std::printf("%zu inputs\n", runs);
    return 0;
}
