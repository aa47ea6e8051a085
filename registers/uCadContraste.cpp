/*
 * Sets up the inherited register form for exam contrasts, adding one field of its own and leaving
 * loading and saving to the base class.
 */
#include "uCadContraste.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_CONTRASTE WHERE CD_CONTRASTE = :CD_CONTRASTE");
const QString kPesquisa = QStringLiteral("SELECT CD_CONTRASTE,NM_CONTRASTE,APR_CONTRASTE,FL_ATIVO FROM LAU_CONTRASTE");
}  // namespace

TfrmCadContraste::TfrmCadContraste(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de contraste de exames"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_CONTRASTE"), QStringLiteral("NM_CONTRASTE"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // Each column takes the caption at the same position in the second list.
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_CONTRASTE"), QStringLiteral("NM_CONTRASTE"), QStringLiteral("APR_CONTRASTE"), QStringLiteral("FL_ATIVO")},
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Apresentação"), QStringLiteral("Status")}, QStringLiteral("NM_CONTRASTE"),
                   QStringLiteral("CD_CONTRASTE"));
  // The returned pointer is not kept, as no code here handles this edit after creating it; the
  // field name passed in links it to the row.
  Campos().Edit(QStringLiteral("APR_CONTRASTE"), QStringLiteral("Apresentação:"));
}
