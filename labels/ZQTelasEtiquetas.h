#pragma once
// The label screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasEtiquetas();
