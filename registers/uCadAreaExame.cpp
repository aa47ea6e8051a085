/*
 * Sets up the inherited register form for exam areas in the constructor alone: table, key,
 * description, active flag and search. No handler is overridden, so loading and saving follow the
 * base class unchanged.
 */
#include "uCadAreaExame.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_AREA_EXAME WHERE CD_AREA = :CD_AREA");
const QString kPesquisa = QStringLiteral("SELECT CD_AREA, NM_AREA, FL_ATIVO FROM LAU_AREA_EXAME");
}  // namespace

TfrmCadAreaExame::TfrmCadAreaExame(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de área do exame"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_AREA"), QStringLiteral("NM_AREA"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // Columns and captions pair by position, so both lists must change together.
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_AREA"), QStringLiteral("NM_AREA"), QStringLiteral("FL_ATIVO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Status")}, QStringLiteral("NM_AREA"),
                   QStringLiteral("CD_AREA"));
}
