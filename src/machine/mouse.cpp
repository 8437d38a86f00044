// The mouse driver: pointer position inside its range, the visibility
// counter and the press counters, as interrupt 33h kept them.
//
// The pointer is never drawn into the pixels; the host draws it over the
// shown frame while the counter is 0, so reading a cell never sees it.
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <algorithm>

namespace zorvano {

namespace {

    constexpr MousePosition ResetPosition { ScreenWidth / 2, ScreenHeight / 2 };

} // namespace

int Machine::MouseButtons()
{
    const int buttons = host.MouseButtonCount();
    mouseVisibility = -1;
    mousePresses = {};
    mouseXMin = 0;
    mouseYMin = 0;
    mouseXMax = ScreenWidth - 1;
    mouseYMax = ScreenHeight - 1;
    mouseX = ResetPosition.x;
    mouseY = ResetPosition.y;
    if (buttons > 0)
        host.WarpPointer(mouseX, mouseY);
    return buttons;
}

void Machine::ShowMousePointer()
{
    // The driver never counts above 0: extra shows are not owed back.
    if (mouseVisibility < 0)
        mouseVisibility += 1;
}

void Machine::HideMousePointer()
{
    mouseVisibility -= 1;
}

MousePosition Machine::GetMousePosition() const
{
    return { mouseX, mouseY };
}

void Machine::MovePointer(int x, int y)
{
    mouseX = std::clamp(x, mouseXMin, mouseXMax);
    mouseY = std::clamp(y, mouseYMin, mouseYMax);
}

void Machine::SetMousePosition(int x, int y)
{
    MovePointer(x, y);
    host.WarpPointer(mouseX, mouseY);
}

void Machine::SetMouseRange(int xMin, int yMin, int xMax, int yMax)
{
    // The range stays on the screen, where the host can draw the pointer.
    mouseXMin = std::clamp(std::min(xMin, xMax), 0, ScreenWidth - 1);
    mouseXMax = std::clamp(std::max(xMin, xMax), 0, ScreenWidth - 1);
    mouseYMin = std::clamp(std::min(yMin, yMax), 0, ScreenHeight - 1);
    mouseYMax = std::clamp(std::max(yMin, yMax), 0, ScreenHeight - 1);
    const MousePosition before { mouseX, mouseY };
    MovePointer(mouseX, mouseY);
    if (before.x != mouseX || before.y != mouseY)
        host.WarpPointer(mouseX, mouseY);
}

} // namespace zorvano
