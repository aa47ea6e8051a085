#pragma once
// Services of the manufacturer register (EST_FABRICANTE) the manufacturer and product screens
// share.

#include "data/ZQBaseServices.h"

#include <QString>

namespace zq::cadastros {

// ComLinhas() when a manufacturer other than cdFabricante has that CNPJ (compared as stored);
// Falhou() when the statement could not run.
TZQVerificacao estExisteCnpjFabricante(TZQBaseServices& s, int cdFabricante, const QString& cnpj);
// The manufacturer holding that CNPJ: ComLinhas() with *nome, SemLinhas() when none, Falhou().
TZQVerificacao estGetFabricanteCnpj(TZQBaseServices& s, const QString& cnpj, QString* nome);

}  // namespace zq::cadastros
