// Fuzz target for the field reader: reads arbitrary bytes to the end as text
// fields, as number fields, and mixed as the input's own bytes choose, and
// stops at the first read that makes no progress or leaves the bytes.
#include "machine/field_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

enum class Reading { Fields, Numbers, Mixed };

void ReadToTheEnd(std::string_view bytes, Reading reading)
{
    zorvano::FieldReader reader(bytes);
    std::size_t reads = 0;
    while (!reader.AtEnd()) {
        const std::size_t before = reader.Position();
        const bool asNumber = reading == Reading::Numbers
            || (reading == Reading::Mixed && (static_cast<unsigned char>(bytes[before]) & 1U) != 0);
        const bool gotValue = asNumber ? reader.ReadNumberField().has_value() : reader.ReadField().has_value();
        // Every read before the end yields a value and moves on, so the
        // loop ends after at most one read per byte.
        if (!gotValue || reader.Position() <= before || reader.Position() > bytes.size() || ++reads > bytes.size())
            std::abort();
    }
    if (reader.ReadField() || reader.ReadNumberField() || reader.Position() > bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadToTheEnd(bytes, Reading::Fields);
    ReadToTheEnd(bytes, Reading::Numbers);
    ReadToTheEnd(bytes, Reading::Mixed);
    return 0;
}
