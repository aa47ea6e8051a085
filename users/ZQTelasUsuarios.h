#pragma once
// The user screen this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasUsuarios();
