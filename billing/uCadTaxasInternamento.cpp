/*
 * Builds the entry form for inpatient fees entirely in its constructor: the inherited form gets
 * the record query, key and name field, and a value field and a health plan lookup are added to
 * it. The plan can be typed as a code or picked through its own search, while the form's inherited
 * search finds existing fees.
 */
#include "uCadTaxasInternamento.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM INT_TAXAS_INTERNAMENTO WHERE CD_TAXA = :CD_TAXA");
// FL_ATIVO is fetched although the search columns set up below leave it out; it is the column
// given to SetCampoAtivo as the active flag.
const QString kPesquisa = QStringLiteral("SELECT CD_TAXA, NM_TAXA, VL_TAXA, FL_ATIVO FROM INT_TAXAS_INTERNAMENTO");
}  // namespace

TfrmCadTaxasInternamento::TfrmCadTaxasInternamento(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de taxas de internamento"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_TAXA"), QStringLiteral("NM_TAXA"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Taxa:"));
  ZQDBEdit1->Required = true;
  edtValor = Campos().Edit(QStringLiteral("VL_TAXA"), QStringLiteral("Valor:"), 12);
  edtValor->SetDisplayFormat(QStringLiteral("R$ #,0.00"));
  lkpConvenio = Campos().Linha().Lockup(QStringLiteral("CD_CONVENIO"), QString::fromUtf8("Convênio:"),
                                        QStringLiteral("SELECT CONVENIO FROM CONVENIOS WHERE COD = :CD_CONVENIO"),
                                        QStringLiteral("CONVENIO"));
  lkpConvenio->ActiveRecordField = QStringLiteral("ATIVO");
  lkpConvenio->SetMessages({QString::fromUtf8("O código informado não foi localizado, verifique!"),
                            QString::fromUtf8("Convênio não localizado!"),
                            QString::fromUtf8("O convênio informado encontra-se desativado, verifique!"),
                            QString::fromUtf8("Convênio desativado!")});
  auto* src = new TZQSearch(this);
  src->Setup(QStringLiteral("SELECT COD, CONVENIO FROM CONVENIOS"), {QStringLiteral("COD"), QStringLiteral("CONVENIO")},
             {QString::fromUtf8("Código"), QString::fromUtf8("Convênio")}, QStringLiteral("CONVENIO"), QStringLiteral("COD"),
             QStringLiteral("CONVENIOS"));
  // The search offers only active plans, while a code typed by hand is checked by the lookup,
  // which has its own messages for a deactivated plan. Both must be given the flag's name, which
  // is ATIVO in CONVENIOS and not FL_ATIVO as in the fee table.
  src->doDisplayOnlyActive = true;
  src->ActiveRecordField = QStringLiteral("ATIVO");
  lkpConvenio->SetSearch(src);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_TAXA"), QStringLiteral("NM_TAXA"), QStringLiteral("VL_TAXA")},
                   {QString::fromUtf8("Código"), QStringLiteral("Taxa"), QStringLiteral("Valor")}, QStringLiteral("NM_TAXA"),
                   QStringLiteral("CD_TAXA"));
}
