#pragma once
// The institution screens this area offers to the module.

#include "forms/ZQClassRegistry.h"

TZQTelasDaArea TelasInstituicoes();
