// A rectangle of the picture in a failure's message, for the tests of the
// picture and of the window's place.
#pragma once

#include "hosts/common/picture.hpp"

#include <ostream>

namespace zorvano {

// As x, y, width x height.
inline void PrintTo(const ViewRect& rect, std::ostream* out)
{
    *out << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height;
}

} // namespace zorvano
