/*
 * Configures the base record screen for discharge reasons, using nothing beyond the code, the
 * description and the active flag.
 */
#include "uCadTipoAltas.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM INT_TIPO_ALTA WHERE CD_TIPO_ALTA = :CD_TIPO_ALTA");
const QString kPesquisa = QStringLiteral("SELECT * FROM INT_TIPO_ALTA");
}  // namespace

TfrmCadTipoAltas::TfrmCadTipoAltas(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de motivos de alta"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_TIPO_ALTA"), QStringLiteral("NM_TIPO_ALTA"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // The last two arguments name the description and key columns, the same pair given to
  // DeclaraCadastro.
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_TIPO_ALTA"), QStringLiteral("NM_TIPO_ALTA")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("NM_TIPO_ALTA"),
                   QStringLiteral("CD_TIPO_ALTA"));
}
