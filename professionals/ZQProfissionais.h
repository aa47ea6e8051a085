#pragma once
// Checks shared by the provider, pharmacist and supplier screens.

#include "data/ZQBaseServices.h"

namespace zq::profissionais {

// Whether another row of `tabela` (key column `chave` different from `codigo`) holds the
// digits `documento` in `coluna`; the value is bound. *nome receives that row's `colunaNome`.
TZQVerificacao DocumentoEmOutro(TZQBaseServices& s, const QString& tabela, const QString& chave, int codigo,
                                const QString& coluna, const QString& documento, const QString& colunaNome = {},
                                QString* nome = nullptr);

}  // namespace zq::profissionais
