#pragma once
// The client screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasClientes();
