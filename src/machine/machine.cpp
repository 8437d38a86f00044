// The machine's life: it is born in the state the PC is in after start-up
// (every member starts where it is declared) and owns nothing that needs
// giving back, so construction only binds the host.
#include "machine/machine.hpp"

#include "machine/host.hpp"

namespace zorvano {

Machine::Machine(Host& h)
    : host(h)
{
}

Machine::~Machine() = default;

} // namespace zorvano
