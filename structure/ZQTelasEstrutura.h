#pragma once
// The hospital-structure screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasEstrutura();
