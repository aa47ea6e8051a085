/*
 * Replaces one billing table item with another and deletes the old one. The constructor builds the
 * dialog around two one-row memory datasets, one showing the item to be removed and one taking the
 * replacement, then fills the first through carregaDadosTela and runs modally. The replacement
 * item is looked up within the chosen replacement table, so the table has to be known first.
 * Confirming validates both keys, reads the replacement afresh, and runs the transfer commands and
 * the deletion as one list.
 */
#include "uSubstituiItensTabelasCobranca.h"

#include "ZQFatServices.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"

#include <QGuiApplication>
#include <QScreen>

using namespace zq::faturamento;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmSubstituiItensTabelasCobranca::TfrmSubstituiItensTabelasCobranca(QWidget* AOwner, int itemExclusao,
                                                                     int tabelaItemExclusao)
    : TfrmModeloFormFaturamento(AOwner), fCodigoItemExclusao(itemExclusao), fCodigoTabelaItemExclusao(tabelaItemExclusao) {
  setObjectName(QStringLiteral("frmSubstituiItensTabelasCobranca"));
  setWindowTitle(S("Substituição de item de tabela de faturamento"));
  setWindowFlags(Qt::Dialog);
  memExclusao = new TZQMemDataSet({{QStringLiteral("CD_CONVENIO"), QMetaType::Int},
                                   {QStringLiteral("CD_TABELA"), QMetaType::Int},
                                   {QStringLiteral("CD_ITEM"), QMetaType::Int},
                                   {QStringLiteral("CD_NM_CONVENIO"), QMetaType::QString, 200},
                                   {QStringLiteral("CD_NM_TABELA"), QMetaType::QString, 200},
                                   {QStringLiteral("CD_NM_ITEM"), QMetaType::QString, 300}},
                                  this);
  memTransferencia = new TZQMemDataSet({{QStringLiteral("CD_CONVENIO"), QMetaType::Int},
                                        {QStringLiteral("CD_TABELA"), QMetaType::Int},
                                        {QStringLiteral("CD_ITEM"), QMetaType::Int}},
                                       this);
  // Each dataset needs one row before the editors are bound and carregaDadosTela sets field
  // values.
  memExclusao->Append();
  memTransferencia->Append();

  TZQFormBuilder a(pnlPrincipal, memExclusao);
  edtConvenio = a.Edit(QStringLiteral("CD_NM_CONVENIO"), S("Convênio:"));
  edtTabela = a.Linha().Edit(QStringLiteral("CD_NM_TABELA"), QStringLiteral("Tabela:"));
  edtItem = a.Linha().Edit(QStringLiteral("CD_NM_ITEM"), S("Item para exclusão:"));
  SetEditsSomenteLeitura({edtConvenio, edtTabela, edtItem});
  // From here on the same builder binds its controls to the replacement data, so the CD_CONVENIO,
  // CD_TABELA and CD_ITEM named below are those of memTransferencia and not the fields of the same
  // name in memExclusao.
  a.SetDataSet(memTransferencia);
  lkpConvenioNovo = a.Linha().Lockup(QStringLiteral("CD_CONVENIO"), S("Convênio:"),
                                     QStringLiteral("SELECT CONVENIO FROM CONVENIOS WHERE COD = :CD_CONVENIO"),
                                     QStringLiteral("CONVENIO"));
  lkpConvenioNovo->ActiveRecordField = QStringLiteral("ATIVO");
  lkpConvenioNovo->SetMessages({S("O código informado não foi localizado, verifique!"), S("Convênio não localizado!"),
                                S("O convênio informado encontra-se desativado, verifique!"), S("Convênio desativado!")});
  // Suggests a table without overwriting one already entered: if plan 7 uses table 3, an empty
  // table field receives 3, but a field that holds 5 keeps it. A result of 0 means the plan has no
  // table, and the field then stays empty.
  OnExit(lkpConvenioNovo, [this] {
    // The plan's table is the usual replacement table.
    if (!lkpConvenioNovo->Found() || !lkpTabelaNova->text().trimmed().isEmpty()) return;
    const int t = GetTabelaFaturaConvenio(lkpConvenioNovo->text().trimmed().toInt());
    if (t > 0) lkpTabelaNova->SetKey(QString::number(t));
  });
  lkpTabelaNova = a.Linha().Lockup(QStringLiteral("CD_TABELA"), S("Tabela substituta:"),
                                   QStringLiteral("SELECT NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS WHERE "
                                                  "CD_CONF_TABELA = :CD_TABELA"),
                                   QStringLiteral("NM_CONF_TABELA;TP_TABELA"));
  lkpTabelaNova->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpTabelaNova->SetMessages({S("O registro informado não foi encontrado, verifique!"), S("Registro inválido!"),
                              S("O registro informado encontra-se desativado, verifique!"), S("Registro inativo!")});
  lkpItemNovo = a.Linha().Lockup(QStringLiteral("CD_ITEM"), S("Item substituto:"),
                                 QStringLiteral("SELECT NM_COMPLETO, CD_APRESENTACAO_TXT FROM FAT_CONF_TABELAS_DET_VALOR "
                                                "WHERE CD_TABELA = :TABELA AND CD_ITEM = :CD_ITEM"),
                                 QStringLiteral("NM_COMPLETO;CD_APRESENTACAO_TXT"));
  lkpItemNovo->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpItemNovo->SetMessages({S("O item informado não foi encontrado nesta tabela, verifique!"), S("Registro inválido!"),
                            S("O item informado encontra-se desativado, verifique!"), S("Registro inativo!")});
  // The item query needs :TABELA, which is not the name of a field in memTransferencia, so it is
  // supplied by hand before each lookup. Reading the control at that moment picks up a table
  // changed since the last one; an empty table field gives 0.
  lkpItemNovo->OnBeforeFind = [this](TZQLockup& l) {
    l.SetParam(QStringLiteral("TABELA"), lkpTabelaNova->text().trimmed().toInt());
  };
  auto* src = new TZQSearch(this);
  src->Setup(QStringLiteral("SELECT CD_ITEM, CD_ITEM_TXT, NM_COMPLETO, FL_ATIVO FROM FAT_CONF_TABELAS_DET_VALOR WHERE "
                            "CD_TABELA = :TABELA"),
             {QStringLiteral("CD_ITEM"), QStringLiteral("CD_ITEM_TXT"), QStringLiteral("NM_COMPLETO")},
             {S("Código"), S("Código Texto"), S("Descrição")}, QStringLiteral("NM_COMPLETO"), QStringLiteral("CD_ITEM"));
  src->doDisplayOnlyActive = true;
  // The search has its own :TABELA parameter and gets it the same way, so the list shows items of
  // the table entered at that moment.
  src->OnBeforeSearch = [this](TZQSearch& s) { s.SetParam(QStringLiteral("TABELA"), lkpTabelaNova->text().trimmed().toInt()); };
  lkpItemNovo->SetSearch(src);
  a.Linha();
  btnConfirmar = a.Botao(QStringLiteral("Confirmar"));
  btnCancelar = a.Botao(QStringLiteral("Cancelar"));
  SetControleSemValidacao(btnCancelar);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { SetModalResult(zq::mrCancel); });

  // Must follow the creation of the three read-only editors, since it loads them from their
  // fields.
  carregaDadosTela();
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  // Blocks until the dialog is closed, so whatever the screen needs has to be set up above.
  ShowModal();
}

// Reads the item on first use and then returns the stored copy. The separate flag records that the
// read took place, so an empty result is not queried again. The reference points to a member and
// is valid only as long as the screen exists.
const TInfoItemTabelaFaturamento& TfrmSubstituiItensTabelasCobranca::getItemExclusao() {
  if (!fItemLido) {
    fItemExclusao = FatGetInfoItemTabelaFaturamento(*this, fCodigoTabelaItemExclusao, fCodigoItemExclusao);
    fItemLido = true;
  }
  return fItemExclusao;
}

// Works like getItemExclusao, with a flag of its own, so either can be called first.
const TInfoTabelaFaturamento& TfrmSubstituiItensTabelasCobranca::getTabelaItemExclusao() {
  if (!fTabelaLida) {
    fTabelaItemExclusao = FatGetInfoTabelaFaturamento(*this, fCodigoTabelaItemExclusao);
    fTabelaLida = true;
  }
  return fTabelaItemExclusao;
}

void TfrmSubstituiItensTabelasCobranca::carregaDadosTela() {
  const TInfoItemTabelaFaturamento& item = getItemExclusao();
  const TInfoTabelaFaturamento& tabela = getTabelaItemExclusao();
  // Writes straight to the fields of the memory row. The composed texts join code and name, so
  // item 12 with description X and presentation Y reads "12 - X - apr.: Y".
  auto set = [this](const char* f, const QVariant& v) { memExclusao->FieldByName(QLatin1String(f))->SetValue(v); };
  set("CD_TABELA", tabela.Codigo);
  set("CD_ITEM", item.CdItem);
  set("CD_NM_TABELA", QStringLiteral("%1 - %2").arg(tabela.Codigo).arg(tabela.Nome));
  set("CD_NM_ITEM", QStringLiteral("%1 - %2 - apr.: %3").arg(item.CdItem).arg(item.Descricao, item.Apresentacao));
  // The values were set on the dataset and not typed into the controls, so each editor is told to
  // load its field.
  for (auto* e : {edtConvenio, edtTabela, edtItem}) e->LoadFromField();
}

// Returns true only after the database has accepted the whole change. Every earlier exit returns
// false and leaves the modal result unset, so the dialog stays open with the user's entries.
bool TfrmSubstituiItensTabelasCobranca::btnConfirmarClick() {
  if (!UpdateRecord(memTransferencia)) return false;
  // The table is validated before the item because the item lookup reads the table field; if the
  // table fails, the item is not checked at all.
  if (!lkpTabelaNova->ValidaChave() || !lkpItemNovo->ValidaChave()) return false;
  const int tabela = lkpTabelaNova->text().trimmed().toInt();
  const int item = lkpItemNovo->text().trimmed().toInt();
  // toInt gives 0 for an empty or non-numeric text, so this also catches fields left blank. The
  // focus goes to the table first when both are missing.
  if (tabela <= 0 || item <= 0) {
    zq::MsgInformation(S("Informe a tabela e o item que substituem o item excluído, verifique!"), this);
    FocarCampo(tabela <= 0 ? static_cast<QWidget*>(lkpTabelaNova) : lkpItemNovo);
    return false;
  }
  // Compares item codes alone: when item 120 is to be removed, 120 is refused as its replacement
  // whichever table was chosen.
  if (item == fCodigoItemExclusao) {
    zq::MsgInformation(S("O item substituto deve ser outro que o item excluído, verifique!"), this);
    FocarCampo(lkpItemNovo);
    return false;
  }
  bool ok = false;
  fItemTransferencia = FatGetInfoItemTabelaFaturamento(*this, tabela, item, &ok);
  // Two outcomes are told apart: ok is false when the read itself failed, and LastError then
  // supplies the reason, while ok with a code of 0 or less means that no such item was found.
  if (!ok || fItemTransferencia.CdItem <= 0) {
    zq::MsgInformation(NaoFoiPossivelVerificar(S("o item substituto"), ok ? S("item não encontrado") : LastError()), this);
    return false;
  }
  QStringList l = ComandosTransferencia(fCodigoTabelaItemExclusao, fCodigoItemExclusao, fItemTransferencia);
  // The deletion is appended after the transfer commands, so the old item is removed only once
  // they have run. It matches both item and table, which leaves an item with the same code in
  // another table untouched.
  l << Format(QStringLiteral("DELETE FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = %d AND CD_TABELA = %d"),
              {fCodigoItemExclusao, fCodigoTabelaItemExclusao});
  if (!ExecQuery(l, 200)) {
    zq::MsgError(S("Não foi possível substituir o item:\r\n%1").arg(LastError()), this);
    return false;
  }
  zq::MsgInformation(S("Item substituído e excluído com sucesso!"), this);
  SetModalResult(zq::mrOk);
  return true;
}
