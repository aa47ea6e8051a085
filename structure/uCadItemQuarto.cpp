/*
 * Sets up the record form for room items entirely in the constructor: the row's query, its key and
 * description, the search and the price field.
 */
#include "uCadItemQuarto.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM INT_ITEM_QUARTO WHERE CD_ITEM_QUARTO = :CD_ITEM_QUARTO");
const QString kPesquisa =
    QStringLiteral("SELECT CD_ITEM_QUARTO, NM_ITEM_QUARTO, VL_ITEM_QUARTO, FL_ATIVO FROM INT_ITEM_QUARTO");
}  // namespace

TfrmCadItemQuarto::TfrmCadItemQuarto(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro dos itens do quarto"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_ITEM_QUARTO"), QStringLiteral("NM_ITEM_QUARTO"));
  // Fields and captions pair up by position, so both lists must change together. FL_ATIVO is in
  // the query but gets no column.
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("CD_ITEM_QUARTO"), QStringLiteral("NM_ITEM_QUARTO"), QStringLiteral("VL_ITEM_QUARTO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor (R$)")},
                   QStringLiteral("NM_ITEM_QUARTO"), QStringLiteral("CD_ITEM_QUARTO"));
  edtValor = Campos().Edit(QStringLiteral("VL_ITEM_QUARTO"), QStringLiteral("Valor (R$):"), 14);
  // Groups thousands and keeps two decimals, even for whole amounts.
  edtValor->SetDisplayFormat(QStringLiteral("#,0.00"));
}
