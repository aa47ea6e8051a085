/*
 * Configures the base record screen for ordinances on materials, with the ordinance itself,
 * PORTARIA, as the key.
 */
#include "uCadPortariaMateriais.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM ESTPORTARIA WHERE PORTARIA = :PORTARIA");
const QString kPesquisa = QStringLiteral("SELECT PORTARIA, DESCRICAO FROM ESTPORTARIA");
}  // namespace

TfrmCadPortariaMateriais::TfrmCadPortariaMateriais(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de portarias do ZQMateriais"));
  // The fourth argument is also given by TfrmCadUnidadeMedida; without it the base class would use
  // its default.
  DeclaraCadastro(kSelect, QStringLiteral("PORTARIA"), QStringLiteral("DESCRICAO"), true);
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("PORTARIA"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Portaria")}, QStringLiteral("DESCRICAO"),
                   QStringLiteral("PORTARIA"));
}
