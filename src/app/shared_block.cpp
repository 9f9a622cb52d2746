#include "app/shared_block.h"

namespace enf {

Cbalvetri cbalvetri;

} // namespace enf
