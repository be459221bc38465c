// A class file written to memory: the bytes of every block the encoder gave, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "app/model/class_file.h"

class ClassFileSinkToMemory : public ClassFileSink {
public:
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), first, first + count);
        return true;
    }
    std::vector<uint8_t> data;
};
