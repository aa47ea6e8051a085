/*
 * Runs the screen that lists, edits, deletes and prints the items of one billing table, either as
 * a child window or as a modal dialog opened on a caller's table. Choosing a table makes
 * selecionaTabela load its data, SetCD_TISS fit columns and fields to its profile, and
 * AtualizaGrid read the list. An item reaches the panel by its typed code or from the grid, and
 * PossoGravar checks it before it is written. FTabelaEscolhida ties all queries to the chosen
 * table, so it must be set before an item is loaded; FSuspenso keeps row changes made by the code
 * from loading items.
 */
#include "uCadTabelaItensMontar.h"

#include "data/ZQSql.h"

#include "ZQFatPerfis.h"
#include "ZQListagemItens.h"
#include "uCadTabelaPorte.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "forms/ZQFormBuilder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include "forms/ZQModal.h"
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

using namespace zq::faturamento;

namespace {

// The item is found by CD_ITEM alone, without its table, which is why itemEmEdicao has to compare
// CD_TABELA after loading.
const QString kItem = QStringLiteral("SELECT * FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = :CD_ITEM");
// The list: a table may hold tens of thousands of items, read a block at a time.
const QString kListaColunas = QStringLiteral(
    "CD_ITEM, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_REDUZIDO, CD_GRUPO, CH, QT_FILME, VL_UNIT, NR_DIVISOR, "
    "VL_TOTAL, CH_OPER, NR_FRACAOPORTE, NR_AUXILIAR, BRAS_LAB, BRAS_APR, BRAS_MED, FL_ATIVO");
const QString kListaTabela = QStringLiteral("FAT_CONF_TABELAS_DET_VALOR");
// The %1 takes the status condition, for instance " AND FL_ATIVO = 'T'", or nothing for all items.
// The list and the printed listing share this text, so both select the same rows.
const QString kListaFiltro = QStringLiteral("CD_TABELA = :CD_TABELA%1");
const QString kTabela = QStringLiteral(
    "SELECT NM_CONF_TABELA, CD_GRUPO, CD_TISS FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = :CD_TABELA");
// Filled in two stages: Format puts in the table and the type letter, while :ID stays a parameter
// for the lookup's key.
const QString kPorte = QStringLiteral(
    "SELECT CD_PORTE, CASE TP_PORTE WHEN 'A' THEN 'Anestésico' ELSE 'Cirúrgico' END AS TP_PORTE, "
    "CASE TP_VL_PORTE WHEN 'V' THEN 'Valor' WHEN 'C' THEN 'CH' ELSE 'UCO' END AS TP_VL_PORTE "
    "FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = %d AND ID = :ID  AND TP_PORTE = '%s'");
const QString kPesquisaPorte = QStringLiteral(
    "SELECT ID, CASE TP_PORTE WHEN 'A' THEN 'Anestésico' ELSE 'Cirúrgico' END AS TIPO, CD_PORTE, "
    "CASE TP_VL_PORTE WHEN 'V' THEN 'Valor' WHEN 'C' THEN 'CH' ELSE 'UCO' END AS TIPO_VALOR, VL_PORTE, FL_ATIVO "
    "FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = %d AND TP_PORTE = '%s'");
// The link table joins laboratory, item and presentation, so an item with several presentations
// appears there several times; DISTINCT brings it back to one row.
const QString kBrasMed = QStringLiteral(
    "SELECT DISTINCT I.NM_BR_ITEM FROM FAT_BR_ITEM I JOIN FAT_BR_LAB_ITEM_APR L ON L.CD_BR_ITEM = I.CD_BR_ITEM "
    "WHERE L.CD_BR_LABORATORIO = :LAB AND I.CD_BR_ITEM = :BRAS_MED");
// Besides the name, this brings DV_BR_APRESENTACAO, which the exit of the presentation lookup
// copies into the item's divisor.
const QString kBrasApr = QStringLiteral(
    "SELECT DISTINCT A.NM_BR_APRESENTACAO, A.DV_BR_APRESENTACAO, A.CD_BR_TISS FROM FAT_BR_APRESENTACAO A "
    "JOIN FAT_BR_LAB_ITEM_APR L ON L.CD_BR_APRESENTACAO = A.CD_BR_APRESENTACAO "
    "WHERE L.CD_BR_LABORATORIO = :LAB AND L.CD_BR_ITEM = :MED AND A.CD_BR_APRESENTACAO = :BRAS_APR");
const QString kGrupo5 = QStringLiteral(
    "Para os itens do grupo 5, somente pode-se configurar:\r\n- Ou valor unitário;\r\n- Ou valor por indicador;"
    "\r\n________________________\r\n\r\nEscolha uma das opções!");

QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Delegates with toNovo and novoRegistro false, the pair that btnGravarClick and btnExcluirClick
// take to mean that the screen stays open after the operation.
TfrmCadTabelaItensMontar::TfrmCadTabelaItensMontar(QWidget* AOwner)
    : TfrmCadTabelaItensMontar(AOwner, false, toNovo, 0, 0, 0, 0.0, nullptr) {}

// In caller mode the dialog is shown from inside this constructor, which returns after ShowModal
// does. The table, the item and the prefilled values must therefore all be in place before the
// last line.
TfrmCadTabelaItensMontar::TfrmCadTabelaItensMontar(QWidget* AOwner, bool novoRegistro, TOperacaoEfetuada operacao,
                                                   int tabela, int item, int itemHospital, double vlItemHospital,
                                                   QWidget* objetoRetorno)
    : TfrmModeloMdiChild(AOwner),
      FCD_TABELA(tabela),
      FCD_ITEM(item),
      FTP_OPERACAO(operacao),
      FIS_NOVO_REGISTRO(novoRegistro),
      FCD_ITEM_HOSPITAL(itemHospital),
      FVL_ITEM_HOSPITAL(vlItemHospital),
      FObjetoRetorno(objetoRetorno) {
  setObjectName(QStringLiteral("frmCadTabelaItensMontar"));
  setWindowTitle(QStringLiteral("Cadastro de itens de tabelas de procedimentos"));
  if (FCD_ITEM_HOSPITAL > 0) FINFO_MAT_MED_HOSPITAL = EstGetInfoProduto(*this, FCD_ITEM_HOSPITAL);
  montaTela();
  // Applies the profile for no TISS code. It walks the grid columns, the check boxes and
  // CamposValor, so it has to come after montaTela has created them.
  SetCD_TISS(QString());
  AppendTabelas({memTabela, dsItem});
  SetHeightForm(modoChamada() ? 306 : 620);
  if (!modoChamada()) return;

  // Caller mode: a dialog fixed on the caller's table.
  setParent(nullptr, Qt::Dialog);
  lblStatus->hide();
  // The table comes before the item: selecionaTabela sets FTabelaEscolhida, against which
  // itemEmEdicao tests the loaded record and from which novoItem fills CD_TABELA.
  lkpTabela->SetKey(QString::number(FCD_TABELA));
  if (lkpTabela->Found()) selecionaTabela();
  lkpTabela->setEnabled(false);
  if (FIS_NOVO_REGISTRO) {
    // A new record gets its key here, replacing the item passed in; the grid is disabled so that
    // picking a row cannot put another item in the panel meanwhile.
    FCD_ITEM = GeraProximoRegistro(*dsItem, QStringLiteral("CD_ITEM"));
    grdItens->setEnabled(false);
  }
  if (FCD_ITEM > 0) {
    SetaEstadoRegistro(dsItem, FCD_ITEM);
    edtCdItem->setEnabled(false);
    const QString tp = fInfoTabela.TpTabela;
    // The hospital product fills in the item only for a new record, in a table of type MAT or MED,
    // and when a product was actually read (code above zero).
    if (FIS_NOVO_REGISTRO && (tp == QLatin1String("MAT") || tp == QLatin1String("MED")) &&
        FINFO_MAT_MED_HOSPITAL.Codigo > 0) {
      // The values go straight to the dataset fields. The product code is padded with zeros to
      // seven digits, so 1234 becomes "0001234" in CD_ITEM_TXT.
      auto set = [this](const char* f, const QVariant& v) { dsItem->FieldByName(QLatin1String(f))->SetValue(v); };
      set("CD_ITEM_TXT", QStringLiteral("%1").arg(FINFO_MAT_MED_HOSPITAL.Codigo, 7, 10, QLatin1Char('0')));
      set("CD_APRESENTACAO_TXT", FINFO_MAT_MED_HOSPITAL.Apresentacao);
      set("NM_REDUZIDO", FINFO_MAT_MED_HOSPITAL.Nome);
      set("NM_COMPLETO", FINFO_MAT_MED_HOSPITAL.Nome);
      set("VL_UNIT", FVL_ITEM_HOSPITAL);
      set("CD_GRUPO", FINFO_MAT_MED_HOSPITAL.TipoProduto == QLatin1String("MAT") ? QStringLiteral("03.002")
                                                                                  : QStringLiteral("03.001"));
      // CD_GRUPO was set on the field and not typed, so the lookup is asked to resolve the group's
      // name.
      lkpGrupo->FindRecord(false);
    }
  }
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  ShowModal();
}

// ---------------------------------------------------------------------------------------
// Layout

void TfrmCadTabelaItensMontar::montaTela() {
  // Backs the top panel only: it holds the chosen table and its group in memory, apart from the
  // item being edited in dsItem.
  memTabela = new TZQMemDataSet({{QStringLiteral("CD_TABELA"), QMetaType::Int}, {QStringLiteral("CD_GRUPO"), QMetaType::QString, 6}}, this);
  dsItem = new TZQDataSet(this);
  dsItem->SetCommandText(kItem);
  dsItem->OnNewRecord = [this](TZQDataSet& ds) { novoItem(ds); };
  dsItem->OnAfterEdit = [this](TZQDataSet& ds) { itemEmEdicao(ds); };
  // The key CD_ITEM given to Setup is what AtualizaGrid later uses to find a row again after the
  // list is reread. The status filter is still blank here and is set on each refresh.
  qLista = new TZQConsultaPaginada(this);
  qLista->Setup(kListaColunas, kListaTabela, kListaFiltro.arg(QString()), QStringLiteral("CD_ITEM"));
  // Printing reads through a dataset of its own, so the block-wise list on the screen keeps its
  // rows and position.
  dsImpressao = new TZQDataSet(this);
  dsImpressao->SetReadOnly(true);

  auto* root = new QVBoxLayout(this);
  auto* topo = new QWidget;
  root->addWidget(topo);
  // Two builders are used: t binds its controls to memTabela, and b below binds the item panel to
  // dsItem.
  TZQFormBuilder t(topo, memTabela);
  lkpTabela = t.Lockup(QStringLiteral("CD_TABELA"), QStringLiteral("Tabela:"), kTabela, QStringLiteral("NM_CONF_TABELA"));
  lkpTabela->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpTabela->SetMessages({S("O registro informado não foi encontrado, verifique!"), S("Registro inválido!"),
                          S("O registro informado encontra-se desativado, verifique!"), S("Registro inativo!")});
  auto* srcTabela = new TZQSearch(this);
  srcTabela->Setup(QStringLiteral("SELECT CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS"),
                   {QStringLiteral("CD_CONF_TABELA"), QStringLiteral("NM_CONF_TABELA"), QStringLiteral("TP_TABELA")},
                   {S("Código"), QStringLiteral("Tabela"), QStringLiteral("Tipo")}, QStringLiteral("NM_CONF_TABELA"),
                   QStringLiteral("CD_CONF_TABELA"), QStringLiteral("FAT_CONF_TABELAS"));
  srcTabela->doDisplayOnlyActive = true;
  lkpTabela->SetSearch(srcTabela);
  // Leaving the field without a change of table does nothing. Otherwise each pass through it would
  // reread the list and, through AtualizaGrid, reset the item panel.
  OnExit(lkpTabela, [this] {
    if (lkpTabela->Found() && lkpTabela->text().trimmed().toInt() != FTabelaEscolhida) selecionaTabela();
  });
  edtGrupoTabela = new QLineEdit;
  t.Add(edtGrupoTabela, new QLabel(QStringLiteral("Grupo da tabela:")), 30);
  SetEditSomenteLeitura(edtGrupoTabela);

  auto* painel = new QWidget;
  root->addWidget(painel);
  TZQFormBuilder b(painel, dsItem);
  edtCdItem = b.EditBotao(QStringLiteral("CD_ITEM"), S("Código:"), 8);
  edtCdItem->SetSomenteNumeros(true);
  srcItem = new TZQSearch(this);
  srcItem->Setup(QStringLiteral("SELECT CD_ITEM, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_REDUZIDO FROM "
                                "FAT_CONF_TABELAS_DET_VALOR WHERE CD_TABELA = :CD_TABELA"),
                 {QStringLiteral("CD_ITEM"), QStringLiteral("CD_ITEM_TXT"), QStringLiteral("CD_APRESENTACAO_TXT"),
                  QStringLiteral("NM_REDUZIDO")},
                 {S("Código"), S("Código Texto"), QStringLiteral("Apr."), S("Descrição")}, QStringLiteral("NM_REDUZIDO"),
                 QStringLiteral("CD_ITEM"));
  srcItem->SetControl(edtCdItem);
  // The table is bound when the search opens, because it may have changed since the screen was
  // built.
  srcItem->OnBeforeSearch = [this](TZQSearch& s) { s.SetParam(QStringLiteral("CD_TABELA"), FTabelaEscolhida); };
  // A chosen item follows the same path as a typed code, so the same checks and loading apply to
  // both.
  edtCdItem->OnButtonClick = [this] {
    if (srcItem->Show()) edtCdItemExit();
  };
  OnExit(edtCdItem, [this] { edtCdItemExit(); });
  edtCdItemTxt = b.Edit(QStringLiteral("CD_ITEM_TXT"), S("Código TUSS/Item:"), 12);
  // Early warning while typing; PossoGravar repeats the check before saving. A query that failed
  // is refused with its reason instead of being taken for "no duplicate".
  OnExit(edtCdItemTxt, [this] {
    const TZQVerificacao v = codigoDuplicado(edtCdItemTxt->Value());
    if (v.Falhou())
      recusa(NaoFoiPossivelVerificar(S("se o código já existe na tabela"), v.Motivo()), edtCdItemTxt);
    else if (v.ComLinhas())
      recusa(S("Já existe um item cadastrado nesta tabela com este código, impossível continuar."), edtCdItemTxt,
             S("Código Duplicado."));
  });
  auto* apr = b.Edit(QStringLiteral("CD_APRESENTACAO_TXT"), S("Apresentação"), 10);
  // Registered by field name, so that SetCD_TISS can lock or unlock it with the value fields and
  // PossoGravar can focus it.
  CamposValor.insert(QStringLiteral("CD_APRESENTACAO_TXT"), apr);
  chkTuss = b.Check(QStringLiteral("IS_CD_TUSS"), S("Código TUSS?"));
  chkAtivo = b.Check(QStringLiteral("FL_ATIVO"), QStringLiteral("Ativo"));
  b.Linha();
  edtNmCompleto = b.Edit(QStringLiteral("NM_COMPLETO"), S("Descrição:"), 40);
  edtNmReduzido = b.Edit(QStringLiteral("NM_REDUZIDO"), S("Descrição reduzida:"), 30);
  SetEditSomenteLeitura(edtNmReduzido);
  // UpdateRecord first moves the typed text into NM_COMPLETO; without it the copy into NM_REDUZIDO
  // would take the field's previous value. The short description is read-only and follows the full
  // one.
  OnExit(edtNmCompleto, [this] {
    QString error;
    edtNmCompleto->UpdateRecord(&error);
    dsItem->FieldByName(QStringLiteral("NM_REDUZIDO"))->SetValue(dsItem->FieldByName(QStringLiteral("NM_COMPLETO"))->Value());
  });
  lkpGrupo = b.Lockup(QStringLiteral("CD_GRUPO"), QStringLiteral("Grupo:"),
                      QStringLiteral("SELECT NM_GRUPO FROM FAT_GRUPO_FATURAMENTO WHERE CD_GRUPO = :CD_GRUPO"),
                      QStringLiteral("NM_GRUPO"), 8);
  lkpGrupo->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpGrupo->SetMessages({S("Registro não localizado, verifique!"), S("Registro inválido!"),
                         S("Este registro encontra-se inativo, verifique!"), S("Registro inativo!")});
  auto* srcGrupo = new TZQSearch(this);
  srcGrupo->Setup(QStringLiteral("SELECT CD_GRUPO, NM_GRUPO FROM FAT_GRUPO_FATURAMENTO"),
                  {QStringLiteral("CD_GRUPO"), QStringLiteral("NM_GRUPO")}, {S("Código"), S("Descrição")},
                  QStringLiteral("NM_GRUPO"), QStringLiteral("CD_GRUPO"), QStringLiteral("FAT_GRUPO_FATURAMENTO"));
  srcGrupo->doDisplayOnlyActive = true;
  lkpGrupo->SetSearch(srcGrupo);
  OnExit(lkpGrupo, [this] { checaGrupo(true); });

  b.Linha();
  // Creates a value field and registers it in CamposValor, the map by which SetCD_TISS sets
  // captions and editing rights. An empty formato leaves the display format untouched.
  auto edit = [&](const char* campo, int chars, const QString& formato = QStringLiteral("#,0.000")) {
    auto* e = b.Edit(QLatin1String(campo), RotuloPadrao(QLatin1String(campo)), chars);
    if (!formato.isEmpty()) e->SetDisplayFormat(formato);
    CamposValor.insert(QLatin1String(campo), e);
    return e;
  };
  // Builds a lookup for one type letter, 'A' or 'C'. Its query is left empty because it depends on
  // the chosen table, which is not known while the screen is being built.
  auto porte = [&](const char* campo, const QString& tipo) {
    auto* l = b.Lockup(QLatin1String(campo), RotuloPadrao(QLatin1String(campo)), QString(),
                       QStringLiteral("CD_PORTE;TP_PORTE;TP_VL_PORTE"), 6);
    l->ActiveRecordField = QStringLiteral("FL_ATIVO");
    l->SetMessages({S("O registro informado não foi localizado, verifique!"), S("Registro não localizado!"),
                    S("O registro informado encontra-se desativado, verifique!"), S("Registro não desativado!")});
    // Rebuilt before each find: with table 12 and type A the condition reads CD_TABELA = 12 AND ID
    // = :ID AND TP_PORTE = 'A'.
    l->OnBeforeFind = [this, tipo](TZQLockup& lk) { lk.CommandText = Format(kPorte, {FTabelaEscolhida, tipo}); };
    // The handler outlives this function, so the lookup pointer and the type are captured by
    // value. The search object is created per click, which gives it the table chosen at that
    // moment.
    l->OnButtonClick = [this, l, tipo] {
      TZQSearch s;
      s.Setup(Format(kPesquisaPorte, {FTabelaEscolhida, tipo}),
              {QStringLiteral("ID"), QStringLiteral("TIPO"), QStringLiteral("CD_PORTE"), QStringLiteral("TIPO_VALOR"),
               QStringLiteral("VL_PORTE")},
              {S("Código"), QStringLiteral("Tipo"), QStringLiteral("Porte"), QStringLiteral("Tipo valor"),
               QStringLiteral("Valor")},
              QStringLiteral("CD_PORTE"), QStringLiteral("ID"));
      s.doDisplayOnlyActive = true;
      s.SetControl(l);
      if (s.Show()) l->SetKey(s.ResultValue().toString());
    };
    l->OnButtonEditClick = [this, l, tipo] { abrePorte(l, tipo); };
    CamposValor.insert(QLatin1String(campo), l);
    return l;
  };
  lkpPorte = porte("CD_PORTE", QStringLiteral("A"));
  lkpPorteCirurgico = porte("CD_PORTE_CIRURGICO", QStringLiteral("C"));
  edit("NR_INCIDENCIA", 6, QString());
  edit("QT_FILME", 8);
  auto* ch = edit("CH", 8);
  edit("CH_OPER", 8);
  edit("CH_ANESTESISTA", 8);
  b.Linha();
  auto* vlUnit = edit("VL_UNIT", 10);
  auto* divisor = edit("NR_DIVISOR", 6, QString());
  auto* total = edit("VL_TOTAL", 10);
  // Read back by SetCD_TISS: the total is computed by AtualizaValorTotal, so it stays read-only
  // even where the profile lists it as editable.
  total->setProperty("zqNuncaEditavel", true);
  edit("NR_FRACAOPORTE", 6, QString());
  edit("NR_AUXILIAR", 6, QString());
  edit("QT_UCO", 8);
  edit("ABF_CONS", 8, QString());
  // Recomputes the total when one of these fields is left. The casts give the list one element
  // type, as its members are controls of different classes.
  for (QWidget* w : {static_cast<QWidget*>(vlUnit), static_cast<QWidget*>(divisor),
                     CamposValor.value(QStringLiteral("CH_OPER"))})
    OnExit(w, [this] { AtualizaValorTotal(); });
  // Leaving CH first checks the group 5 restriction; the total is left alone while the two values
  // conflict.
  OnExit(ch, [this] {
    if (checaGrupo5()) AtualizaValorTotal();
  });
  b.Linha();
  // The shared part of the three lookups that depend on each other: laboratory, then item, then
  // presentation. The inactive messages stay blank, as no active-record field is set for them.
  auto bras = [&](const char* campo, const QString& sql, const QString& resultado) {
    auto* l = b.Lockup(QLatin1String(campo), RotuloPadrao(QLatin1String(campo)), sql, resultado, 8);
    l->SetMessages({S("Registro não localizado, verifique!"), S("Registro inválido!"), {}, {}});
    CamposValor.insert(QLatin1String(campo), l);
    return l;
  };
  lkpBrasLab = bras("BRAS_LAB", QStringLiteral("SELECT NM_BR_LABORATORIO FROM FAT_BR_LABORATORIO WHERE CD_BR_LABORATORIO = :BRAS_LAB"),
                    QStringLiteral("NM_BR_LABORATORIO"));
  lkpBrasMed = bras("BRAS_MED", kBrasMed, QStringLiteral("NM_BR_ITEM"));
  lkpBrasApr = bras("BRAS_APR", kBrasApr, QStringLiteral("NM_BR_APRESENTACAO"));
  auto* srcLab = new TZQSearch(this);
  srcLab->Setup(QStringLiteral("SELECT CD_BR_LABORATORIO, NM_BR_LABORATORIO FROM FAT_BR_LABORATORIO"),
                {QStringLiteral("CD_BR_LABORATORIO"), QStringLiteral("NM_BR_LABORATORIO")},
                {S("Código"), S("Laboratório")}, QStringLiteral("NM_BR_LABORATORIO"), QStringLiteral("CD_BR_LABORATORIO"));
  lkpBrasLab->SetSearch(srcLab);
  // The items and presentations the chosen laboratory (and item) offer.
  auto* srcMed = new TZQSearch(this);
  srcMed->Setup(QStringLiteral("SELECT CD_BR_ITEM, NM_BR_ITEM FROM (SELECT DISTINCT I.CD_BR_ITEM, I.NM_BR_ITEM "
                               "FROM FAT_BR_ITEM I JOIN FAT_BR_LAB_ITEM_APR L ON L.CD_BR_ITEM = I.CD_BR_ITEM "
                               "WHERE L.CD_BR_LABORATORIO = :LAB)"),
                {QStringLiteral("CD_BR_ITEM"), QStringLiteral("NM_BR_ITEM")}, {S("Código"), S("Item")},
                QStringLiteral("NM_BR_ITEM"), QStringLiteral("CD_BR_ITEM"));
  // The laboratory is taken from the text on screen, so the search offers the items of what is
  // shown now.
  srcMed->OnBeforeSearch = [this](TZQSearch& s) { s.SetParam(QStringLiteral("LAB"), lkpBrasLab->text().trimmed()); };
  lkpBrasMed->SetSearch(srcMed);
  auto* srcApr = new TZQSearch(this);
  srcApr->Setup(QStringLiteral("SELECT CD_BR_APRESENTACAO, NM_BR_APRESENTACAO FROM (SELECT DISTINCT "
                               "A.CD_BR_APRESENTACAO, A.NM_BR_APRESENTACAO FROM FAT_BR_APRESENTACAO A "
                               "JOIN FAT_BR_LAB_ITEM_APR L ON L.CD_BR_APRESENTACAO = A.CD_BR_APRESENTACAO "
                               "WHERE L.CD_BR_LABORATORIO = :LAB AND L.CD_BR_ITEM = :MED)"),
                {QStringLiteral("CD_BR_APRESENTACAO"), QStringLiteral("NM_BR_APRESENTACAO")},
                {S("Código"), S("Apresentação")}, QStringLiteral("NM_BR_APRESENTACAO"),
                QStringLiteral("CD_BR_APRESENTACAO"));
  // Both parameters are needed: the presentations offered are those of this item from this
  // laboratory, not all those the laboratory has.
  srcApr->OnBeforeSearch = [this](TZQSearch& s) {
    s.SetParam(QStringLiteral("LAB"), lkpBrasLab->text().trimmed());
    s.SetParam(QStringLiteral("MED"), lkpBrasMed->text().trimmed());
  };
  lkpBrasApr->SetSearch(srcApr);
  // The search handlers serve the dialog; these bind the same values when a code is typed, so an
  // item of another laboratory is not found by its code.
  lkpBrasMed->OnBeforeFind = [this](TZQLockup& l) { l.SetParam(QStringLiteral("LAB"), lkpBrasLab->text().trimmed()); };
  lkpBrasApr->OnBeforeFind = [this](TZQLockup& l) {
    l.SetParam(QStringLiteral("LAB"), lkpBrasLab->text().trimmed());
    l.SetParam(QStringLiteral("MED"), lkpBrasMed->text().trimmed());
  };
  // A resolution after typing: the laboratory names the item, the presentation its divisor.
  OnExit(lkpBrasLab, [this] {
    if (!lkpBrasLab->Found()) return;
    // Copied each time a laboratory is resolved, even an unchanged one, since it comes before the
    // test for a change.
    dsItem->FieldByName(QStringLiteral("NM_LABORATORIO"))->SetValue(lkpBrasLab->GetResultValue(0));
    // Item and presentation belong to a laboratory: another one clears them.
    TZQField* lab = dsItem->FieldByName(QStringLiteral("BRAS_LAB"));
    // FBrasLabLido holds the laboratory the item was loaded with or last changed to. Passing
    // through the field unchanged stops here; otherwise it would erase a valid item and
    // presentation.
    if (lab->AsString().trimmed() == FBrasLabLido) return;
    FBrasLabLido = lab->AsString().trimmed();
    // The field is emptied first, then the control reloads from it and drops the resolved name, so
    // that field, code and description agree.
    for (TZQLockup* l : {lkpBrasMed, lkpBrasApr}) {
      if (l->Field() && !l->Field()->AsString().isEmpty()) l->Field()->SetValue(QString());
      l->LoadFromField();
      l->ClearResult();
    }
  });
  OnExit(lkpBrasApr, [this] {
    if (!lkpBrasApr->Found()) return;
    // The field is set by code, so the exit handler of the divisor does not run; the total has to
    // be recomputed explicitly below.
    dsItem->FieldByName(QStringLiteral("NR_DIVISOR"))->SetValue(lkpBrasApr->GetResultValue(QStringLiteral("DV_BR_APRESENTACAO")));
    AtualizaValorTotal();
  });
  edit("NM_LABORATORIO", 20, QString());
  b.Linha();
  // Matched by position with CaixasDeClassificacao(): the labels must keep that list's order and
  // be at least as many.
  const QStringList rotulos = {S("Cirúrgico"), S("Vídeo"), S("Anestesia"), QStringLiteral("OPM"), S("Reembolsável"),
                               QStringLiteral("Controlado")};
  for (int i = 0; i < CaixasDeClassificacao().size(); ++i)
    Caixas.insert(CaixasDeClassificacao()[i], b.Check(CaixasDeClassificacao()[i], rotulos[i]));
  TZQDBCheckBox* cir = Caixas.value(QStringLiteral("IS_CIRURGICO"));
  TZQDBCheckBox* video = Caixas.value(QStringLiteral("IS_VIDEO"));
  connect(cir, &QCheckBox::clicked, this, [video](bool marcado) {
    video->setEnabled(marcado);
    if (!marcado && video->isChecked()) video->click();
  });
  b.Linha();
  btnGravar = b.Botao(QStringLiteral("Gravar"));
  btnExcluir = b.Botao(QStringLiteral("Excluir"));
  btnImprimir = b.Botao(QStringLiteral("Imprimir"));
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
  cbxStatus = b.ComboLivre(S(" Selecionar Itens: "),
                           {QStringLiteral("Somente os Ativos"), QStringLiteral("Somente os Inativos"), QStringLiteral("Todos os Itens")}, 18);
  // A new status filter reads the list from its start, without looking for the row that was
  // current.
  connect(cbxStatus, &QComboBox::currentIndexChanged, this, [this] { AtualizaGrid(false, false); });

  const QString moeda;
  grdItens = new TZQDBGrid;
  grdItens->SetConsulta(qLista);
  // The first three columns identify an item and stay visible: SetCD_TISS and StatusColunasGrid
  // begin at index 3. Columns that depend on the profile must come after them.
  grdItens->SetColumns({ColunaDaGrade(QStringLiteral("CD_ITEM_TXT"), S("Códig")),
                        ColunaDaGrade(QStringLiteral("CD_APRESENTACAO_TXT"), QStringLiteral("Apres.")),
                        ColunaDaGrade(QStringLiteral("NM_REDUZIDO"), S("Descrição"), 40),
                        ColunaDaGrade(QStringLiteral("CD_GRUPO"), QStringLiteral("Grupo")),
                        ColunaDaGrade(QStringLiteral("CH"), QStringLiteral("Qtd. CH")),
                        ColunaDaGrade(QStringLiteral("QT_FILME"), S("Qt. Filme(m²)"), 0, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,0.000")),
                        ColunaDaGrade(QStringLiteral("VL_UNIT"), QStringLiteral("Vlr. Unit."), 0, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("R$ #,0.00")),
                        ColunaDaGrade(QStringLiteral("NR_DIVISOR"), QStringLiteral("Divisor")),
                        ColunaDaGrade(QStringLiteral("VL_TOTAL"), QStringLiteral("Vlr. Total"), 0, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,0.000")),
                        ColunaDaGrade(QStringLiteral("CH_OPER"), QStringLiteral("CH Operacional")),
                        ColunaDaGrade(QStringLiteral("NR_FRACAOPORTE"), S("Fração")),
                        ColunaDaGrade(QStringLiteral("NR_AUXILIAR"), QStringLiteral("Auxiliar")),
                        ColunaDaGrade(QStringLiteral("BRAS_LAB"), QStringLiteral("Bras. Lab.")),
                        ColunaDaGrade(QStringLiteral("BRAS_APR"), QStringLiteral("Bras. Apr.")),
                        ColunaDaGrade(QStringLiteral("BRAS_MED"), QStringLiteral("Bras. Med."))});
  grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  root->addWidget(grdItens, 1);
  popGrid = new QMenu(this);
  actEditar = popGrid->addAction(QStringLiteral("Editar"), this, [this] {
    EditaItem();
    FocarCampo(edtCdItem);
  });
  // The deletion works on the record in the panel, so the current row has to be loaded there
  // first.
  actExcluir = popGrid->addAction(QStringLiteral("Excluir"), this, [this] {
    EditaItem();
    btnExcluirClick();
  });
  // Enter in the list, and leaving it, go to the item code.
  grdItens->installEventFilter(this);
  OnExit(grdItens, [this] { FocarCampo(edtCdItem); });
  grdItens->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdItens, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popGrid->popup(grdItens->viewport()->mapToGlobal(p)); });
  // With no list open or no rows there is nothing to act on, so both actions are greyed before the
  // menu appears.
  connect(popGrid, &QMenu::aboutToShow, this, [this] {
    actEditar->setEnabled(qLista->Ativa() && qLista->Linhas() > 0);
    actExcluir->setEnabled(actEditar->isEnabled());
  });
  // Only a move made by the user in the focused grid loads an item. Rows selected by AtualizaGrid
  // would otherwise replace the panel's record during a refresh.
  grdItens->OnCurrentRowChange = [this](int) {
    if (!FSuspenso && grdItens->hasFocus()) EditaItem();
  };
  lblStatus = new QLabel(QStringLiteral("Total de registros na tabela: 0."));
  root->addWidget(lblStatus);
}

// ---------------------------------------------------------------------------------------
// Table and profile

void TfrmCadTabelaItensMontar::selecionaTabela() {
  // Drops the cached group number, which GetCD_GRUPO works out again from the new table.
  FCD_GRUPO = -1;
  const int tabela = lkpTabela->text().trimmed().toInt();
  bool ok = true;
  // Asking again for the table already loaded costs no query, and ok keeps its initial true.
  if (fInfoTabela.Codigo != tabela) fInfoTabela = FatGetInfoTabelaFaturamento(*this, tabela, &ok);
  if (!ok) {
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("a tabela %1").arg(tabela), LastError()), this);
    fInfoTabela = {};
  }
  // Taken from the loaded data and not from the typed text, so that the chosen table and
  // fInfoTabela agree even after a failed read.
  FTabelaEscolhida = fInfoTabela.Codigo;
  // Must follow the assignment above, since SetCD_TISS compares the two codes to pick the table
  // type. The blank code clears the previous table's domain in case this one has none.
  SetCD_TISS(QString());
  // The refresh still runs after a failure, so the list does not go on showing the previous table.
  if (!ok) {
    AtualizaGrid(false, false);
    return;
  }
  memTabela->FieldByName(QStringLiteral("CD_GRUPO"))->SetValue(fInfoTabela.CdGrupo);
  if (fInfoTabela.CdTiss > 0) carregaCodigoDominioTiss(fInfoTabela.CdTiss);
  const QString grupo = fInfoTabela.CdGrupo;
  if (!grupo.isEmpty()) {
    if (auto* s = lkpGrupo->Search()) {
      // Narrows the group search to the table's own range: for "03.001" the prefix is "03." and
      // the group "03.001" itself is left out.
      s->SetSqlOfSearch(QStringLiteral("SELECT CD_GRUPO, NM_GRUPO FROM FAT_GRUPO_FATURAMENTO "
                                       "WHERE CD_GRUPO STARTING WITH :PREFIXO AND CD_GRUPO <> :GRUPO"));
      s->SetParam(QStringLiteral("PREFIXO"), grupo.left(3));
      s->SetParam(QStringLiteral("GRUPO"), grupo);
    }
    const QString nome = ResultValue(QStringLiteral("SELECT NM_GRUPO FROM FAT_GRUPO_FATURAMENTO WHERE CD_GRUPO = %s"),
                                     {QuotedStr(grupo)}, QMetaType::QString).toString();
    // The " - " separator is relied on elsewhere: checaGrupo and the printed heading take the
    // group's name from what follows its first occurrence.
    edtGrupoTabela->setText(grupo + QStringLiteral(" - ") + nome);
  } else {
    edtGrupoTabela->clear();
  }
  AtualizaGrid(false, false);
}

// Turns the numeric TISS key into the code that SetCD_TISS expects, then applies its profile. A
// key without a row gives an empty text, the same as having no code.
void TfrmCadTabelaItensMontar::carregaCodigoDominioTiss(int cdTiss) {
  SetCD_TISS(ResultValue(QStringLiteral("SELECT CD_NM_TISS FROM FAT_TISS WHERE CD_TISS = %d"), {cdTiss},
                         QMetaType::QString).toString().trimmed());
}

// Applies the profile of a TISS code to the whole screen: which grid columns show, which boxes are
// enabled, and which value fields can be edited and under what caption. It is called with an empty
// code to return to the profile for none.
void TfrmCadTabelaItensMontar::SetCD_TISS(const QString& tiss) {
  FCD_TISS = tiss.trimmed();
  // The domain is queried only for a code that is present; a blank one uses a default-built
  // domain.
  const TFatTabelaDominioTISS d = FCD_TISS.isEmpty() ? TFatTabelaDominioTISS{} : FatGetDominioTISSTabelaCobranca(*this, FCD_TISS);
  // The table's own type counts only while fInfoTabela describes the chosen table; with none
  // chosen, as at start-up, tbcDiarias stands in.
  const auto tipo = TTipoTabelaCobranca(fInfoTabela.Codigo == FTabelaEscolhida && FTabelaEscolhida > 0 ? fInfoTabela.Tipo
                                                                                                        : tbcDiarias);
  const TPerfilCampos p = PerfilDaTabela(!FCD_TISS.isEmpty(), d.Dominio, fInfoTabela.UsaListaPrecos, tipo);
  const auto& cols = grdItens->Columns();
  for (int i = 3; i < cols.size(); ++i) grdItens->SetColumnVisible(cols[i].field, p.colunas.contains(cols[i].field));
  for (auto it = Caixas.cbegin(); it != Caixas.cend(); ++it) it.value()->setEnabled(p.caixas.contains(it.key()));
  for (auto it = CamposValor.cbegin(); it != CamposValor.cend(); ++it) {
    // Both conditions must hold: the profile lists the field, and it is not marked as computed, as
    // VL_TOTAL is.
    const bool editavel = p.editaveis.contains(it.key()) && !it.value()->property("zqNuncaEditavel").toBool();
    SetUnsetEditSomenteLeitura(it.value(), !editavel);
    if (auto* c = dynamic_cast<TZQCaption*>(it.value())) c->SetLabelCaption(p.rotulos.value(it.key()));
  }
}

// Shows or hides one column by name or, with an empty name, all columns after the three fixed
// ones.
void TfrmCadTabelaItensMontar::StatusColunasGrid(const QString& field, bool visible) {
  if (!field.isEmpty()) {
    grdItens->SetColumnVisible(field, visible);
    return;
  }
  const auto& cols = grdItens->Columns();
  for (int i = 3; i < cols.size(); ++i) grdItens->SetColumnVisible(cols[i].field, visible);
}

// The leading two digits of the table's group, so "05.001" gives 5 and a blank group gives 0. A
// negative FCD_GRUPO means not worked out yet, and selecionaTabela sets it back to that.
int TfrmCadTabelaItensMontar::GetCD_GRUPO() {
  if (FCD_GRUPO < 0) FCD_GRUPO = fInfoTabela.CdGrupo.left(2).toInt();
  return FCD_GRUPO;
}

// A field that is absent counts as 0, so the sums and comparisons need no test of their own.
double TfrmCadTabelaItensMontar::valor(const char* campo) {
  TZQField* f = dsItem->FieldByName(QLatin1String(campo));
  return f ? f->AsFloat() : 0.0;
}

// Keeps VL_TOTAL equal to VL_UNIT times NR_DIVISOR, for example 2.5 x 4 = 10, while the item is
// being inserted or edited and its domain calls for a computed total.
void TfrmCadTabelaItensMontar::AtualizaValorTotal() {
  if (dsItem->State() != TDataSetState::dsInsert && dsItem->State() != TDataSetState::dsEdit) return;
  // -1 stands for no TISS code, and DominioCalculaTotal decides that case as well.
  const int dominio = FCD_TISS.isEmpty() ? -1 : FatGetDominioTISSTabelaCobranca(*this, FCD_TISS).Dominio;
  if (!DominioCalculaTotal(dominio)) return;
  const double total = valor("VL_UNIT") * valor("NR_DIVISOR");
  // Adding 1 to both sides lets qFuzzyCompare work when a value is zero. An unchanged total is not
  // written again, but a null one is, because it reads as 0 and would pass for equal to a computed
  // 0.
  if (!qFuzzyCompare(1.0 + total, 1.0 + valor("VL_TOTAL")) || dsItem->FieldByName(QStringLiteral("VL_TOTAL"))->IsNull())
    dsItem->FieldByName(QStringLiteral("VL_TOTAL"))->SetValue(total);
}

// In a table of group 5 an item may carry a CH quantity or a unit price, not both. The group
// tested is the table's, and false leaves the focus on CH.
bool TfrmCadTabelaItensMontar::checaGrupo5() {
  if (valor("CH") > 0 && valor("VL_UNIT") > 0 && GetCD_GRUPO() == 5) {
    zq::MsgBox(kGrupo5, S("Valor do item!"), zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocarCampo(CamposValor.value(QStringLiteral("CH")));
    return false;
  }
  return true;
}

// An item's group must share the first three characters of the table's: with table group "03.001",
// "03.002" passes and "05.001" is refused. A blank group passes here, since PossoGravar demands
// one separately, and a table without a group accepts any valid one.
bool TfrmCadTabelaItensMontar::checaGrupo(bool mensagens) {
  const QString grupo = lkpGrupo->text().trimmed();
  if (grupo.isEmpty()) return true;
  if (!lkpGrupo->ValidaChave()) return false;
  const QString daTabela = fInfoTabela.CdGrupo;
  if (daTabela.isEmpty() || grupo.left(3) == daTabela.left(3)) return true;
  if (mensagens) {
    const QString nome = edtGrupoTabela->text().section(QStringLiteral(" - "), 1);
    zq::MsgBox(S("Faixa de grupo inválida, o grupo deste item deve pertencer à:\r\n\r\n%1 - %2\r\n\r\nVerifique!")
                   .arg(daTabela, nome),
               QStringLiteral("Faixa de grupo!"), zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocarCampo(lkpGrupo);
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// List

void TfrmCadTabelaItensMontar::AtualizaGrid(bool keepPosition, bool advance) {
  // The index follows the order of the combo's entries: 0 active, 1 inactive, and any other value
  // no status condition.
  const int indice = cbxStatus->currentIndex();
  const QString filtro = indice == 0 ? QStringLiteral(" AND FL_ATIVO = 'T'")
                                     : indice == 1 ? QStringLiteral(" AND FL_ATIVO = 'F'") : QString();
  // Held until the current row has been set again, since reopening the list and selecting a row
  // both move the grid. The panel is then put back to a new record.
  FSuspenso = true;
  AppendTabelas({dsItem});
  // The key is read before the list is reopened, because the reload replaces the rows it comes
  // from.
  const QVariant atual = keepPosition ? grdItens->CurrentValue(QStringLiteral("CD_ITEM")) : QVariant();
  // Its row as read, so that the list stays where it stood once the item is gone from it.
  const int linhaAtual = atual.isValid() ? qLista->LinhaDaChave(atual) : -1;
  const QVariantList estava = linhaAtual >= 0 ? qLista->Linha(linhaAtual) : QVariantList();
  // Remembered for GradeCompleta, so that a printout has the same status condition as the list on
  // screen.
  FFiltroLista = filtro;
  qLista->SetFiltro(kListaFiltro.arg(filtro));
  qLista->SetParam(QStringLiteral("CD_TABELA"), FTabelaEscolhida);
  QString error;
  int total = 0;
  if (FTabelaEscolhida > 0) {
    // Opening at a key also passes the row as it was read, which allows its place to be found when
    // the item itself is no longer there.
    const bool lido = atual.isValid() ? qLista->AbreEm(atual, &error, estava) : qLista->Abre(&error);
    bool ok = lido;
    // The list holds only the blocks read so far, so the total needs a count of its own under the
    // same table and status condition.
    if (lido)
      total = ResultValue(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_TABELA = %d%s"),
                          {FTabelaEscolhida, filtro}, QMetaType::Int, &ok).toInt();
    // The reason comes from whichever step failed: the count leaves it in LastError, the opening
    // of the list in error.
    if (!ok) zq::MsgError(S("Não foi possível ler os itens da tabela:\r\n%1").arg(lido ? LastError() : error), this);
  }
  // Looked up again after the reload, as rows may have been added, removed or filtered out.
  const int linha = atual.isValid() ? qLista->LinhaDaChave(atual) : -1;
  if (linha >= 0) {
    // Without advance the same row stays current. With it, in a list of 10, row 4 moves on to 5,
    // while row 9, the last, goes back to the start.
    if (!advance) grdItens->setCurrentIndex(grdItens->model()->index(linha, 0));
    else if (linha + 1 < qLista->Linhas()) grdItens->setCurrentIndex(grdItens->model()->index(linha + 1, 0));
    else grdItens->JumpToStart();
  } else if (atual.isValid()) {
    // Gone from the list (deleted, or out of the filter): the row now in its place.
    const int lugar = qLista->LinhaDaChave(qLista->ChaveDoLugar());
    // A negative place means there is no row to take over, as in an emptied list, and nothing is
    // selected.
    if (lugar >= 0) grdItens->setCurrentIndex(grdItens->model()->index(lugar, 0));
  }
  FSuspenso = false;
  lblStatus->setText(QStringLiteral("Total de registros na tabela: %1.").arg(total));
}

void TfrmCadTabelaItensMontar::EditaItem() {
  const QVariant item = grdItens->CurrentValue(QStringLiteral("CD_ITEM"));
  // No current row, as in an empty list, leaves the panel untouched.
  if (item.isNull()) return;
  SetaEstadoRegistro(dsItem, item.toInt());
}

// ---------------------------------------------------------------------------------------
// Item

void TfrmCadTabelaItensMontar::edtCdItemExit() {
  // Loads the item whose code was typed. A blank code does nothing, so the user can pass through
  // the field, but a code without a chosen table is refused.
  const QString texto = edtCdItem->Value().trimmed();
  if (texto.isEmpty()) return;
  if (FTabelaEscolhida <= 0) {
    recusa(S("Escolha a tabela antes do item, verifique!"), lkpTabela);
    return;
  }
  int codigo = texto.toInt();
  FSuspenso = true;
  // Typing 0 asks for a new item under the next generated key; a result that is still not positive
  // is reported as a failure to generate.
  if (codigo == 0) codigo = GeraProximoRegistro(*dsItem, QStringLiteral("CD_ITEM"));
  if (codigo > 0) SetaEstadoRegistro(dsItem, codigo);
  else zq::MsgError(S("Não foi possível gerar o código do item:\r\n%1").arg(LastError()), this);
  FSuspenso = false;
}

// Default values for a new item: active, TUSS code, all classification boxes off, and a divisor of
// 1, so that the total starts out equal to the unit price.
void TfrmCadTabelaItensMontar::novoItem(TZQDataSet& ds) {
  auto set = [&ds](const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f))->SetValue(v); };
  set("FL_ATIVO", QStringLiteral("T"));
  for (const QString& c : CaixasDeClassificacao()) ds.FieldByName(c)->SetValue(QStringLiteral("F"));
  if (FTabelaEscolhida > 0) set("CD_TABELA", FTabelaEscolhida);
  set("NR_DIVISOR", 1);
  set("NR_FRACAOPORTE", 1);
  for (const char* f : {"QT_UCO", "NR_AUXILIAR", "QT_FILME", "VL_TOTAL", "VL_UNIT"}) set(f, 0);
  set("IS_CD_TUSS", QStringLiteral("T"));
  // With no laboratory remembered, the first one resolved counts as a change. The group's name
  // left from the previous item is cleared as well.
  FBrasLabLido.clear();
  lkpGrupo->ClearResult();
}

void TfrmCadTabelaItensMontar::itemEmEdicao(TZQDataSet& ds) {
  if (ds.FieldByName(QStringLiteral("CD_TABELA"))->AsInteger() != FTabelaEscolhida) {
    // Another table's item is never edited here: the panel goes back to a new record.
    ds.Cancel();
    AppendTabelas({dsItem});
    recusa(S("Este código se refere a outra tabela, verifique!"), edtCdItem, S("Item inválido!"));
    return;
  }
  // The starting point for the laboratory's exit handler, which clears item and presentation only
  // when the laboratory differs from this one.
  FBrasLabLido = ds.FieldByName(QStringLiteral("BRAS_LAB"))->AsString().trimmed();
  // The video box depends on the surgical one: it opens up when the item is marked surgical and
  // the profile allows that box at all.
  Caixas.value(QStringLiteral("IS_VIDEO"))->setEnabled(ds.FieldByName(QStringLiteral("IS_CIRURGICO"))->AsBoolean() &&
                                                      Caixas.value(QStringLiteral("IS_CIRURGICO"))->isEnabled());
}

// Looks in the chosen table for another item with the same text code. Blank codes and items not
// marked as TUSS are answered "no rows" without a query, so they may repeat.
TZQVerificacao TfrmCadTabelaItensMontar::codigoDuplicado(const QString& codigo) {
  if (codigo.trimmed().isEmpty() || !chkTuss->isChecked()) return TZQVerificacao(TZQVerificacao::Estado::SemLinhas);
  // The code is typed text: bound, never formatted in.
  zq::sql::Linhas l;
  QString erro;
  // The item's own key is excluded, so saving an existing item again does not report itself. One
  // row is enough for the answer, hence FIRST 1.
  if (!zq::sql::Selecionar(Connection(),
                           QStringLiteral("SELECT FIRST 1 1 FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_TABELA = ? "
                                          "AND CD_ITEM <> ? AND CD_ITEM_TXT = ?"),
                           {{QString(), FTabelaEscolhida},
                            {QString(), dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger()},
                            {QString(), codigo.trimmed()}},
                           &l, &erro))
    return TZQVerificacao(TZQVerificacao::Estado::Falhou, erro);
  return TZQVerificacao(l.rows.isEmpty() ? TZQVerificacao::Estado::SemLinhas : TZQVerificacao::Estado::ComLinhas);
}

// Shows the reason, then puts the focus on the field at fault. It returns false in all cases, so a
// check can refuse with a single return statement.
bool TfrmCadTabelaItensMontar::recusa(const QString& texto, QWidget* campo, const QString& caption) {
  zq::MsgBox(texto, caption, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  FocarCampo(campo);
  return false;
}

// Checks in order and stops at the first refusal, which leaves the focus on the field concerned. A
// true result means dsItem holds the values to be written, with the total brought up to date.
bool TfrmCadTabelaItensMontar::PossoGravar() {
  // Brings what is on the controls into the dataset first, because the checks below read the
  // fields.
  if (!UpdateRecord(dsItem)) return false;
  auto texto = [this](const char* f) { return dsItem->FieldByName(QLatin1String(f))->AsString().trimmed(); };
  if (chkTuss->isChecked()) {
    if (texto("CD_ITEM_TXT").isEmpty())
      return recusa(S("O código é obrigatório para itens com código TUSS, verifique!"), edtCdItemTxt);
    // The exit of the code field only warns, so the duplicate is tested again here, where it can
    // stop the save.
    const TZQVerificacao v = codigoDuplicado(texto("CD_ITEM_TXT"));
    if (v.Falhou())
      return recusa(NaoFoiPossivelVerificar(S("se o código já existe na tabela"), v.Motivo()), edtCdItemTxt);
    if (v.ComLinhas())
      return recusa(S("Já existe um item cadastrado nesta tabela com este código, impossível continuar."),
                    edtCdItemTxt, S("Código Duplicado."));
  }
  if (texto("CD_APRESENTACAO_TXT").isEmpty())
    return recusa(S("A apresentação é obrigatória, verifique!"), CamposValor.value(QStringLiteral("CD_APRESENTACAO_TXT")));
  if (texto("NM_COMPLETO").isEmpty()) return recusa(S("A descrição é obrigatória, verifique!"), edtNmCompleto);
  // Repeated from the exit of the description, so that the short one is right even if that handler
  // has not run for the last change.
  dsItem->FieldByName(QStringLiteral("NM_REDUZIDO"))->SetValue(dsItem->FieldByName(QStringLiteral("NM_COMPLETO"))->Value());
  if (texto("CD_GRUPO").isEmpty()) return recusa(S("O grupo é obrigatório, verifique!"), lkpGrupo);
  // The exit checks again, on values that may have been left towards a button.
  if (!checaGrupo(true)) {
    FocarCampo(lkpGrupo);
    return false;
  }
  // The total comes after the group 5 check and is computed from the values that will be saved.
  if (!checaGrupo5()) return false;
  AtualizaValorTotal();
  return true;
}

// Hands the item's code back to the control that opened the dialog: a data control gets it through
// its field and reloads, a plain line edit as text. With neither, or with the control already
// gone, the dialog just closes with mrOk.
void TfrmCadTabelaItensMontar::fechaComRetorno(int codigo) {
  if (auto* c = dynamic_cast<TZQDataControl*>(FObjetoRetorno.data())) {
    if (c->Field()) c->Field()->SetValue(codigo);
    c->LoadFromField();
  } else if (auto* e = qobject_cast<QLineEdit*>(FObjetoRetorno.data())) {
    e->setText(QString::number(codigo));
  }
  SetModalResult(zq::mrOk);
}

bool TfrmCadTabelaItensMontar::btnGravarClick() {
  btnGravar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor and the button on every way out, the refusals included. They stay held
  // while a refusal message is on screen.
  const auto fim = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    btnGravar->setEnabled(true);
  });
  if (FTabelaEscolhida <= 0) return recusa(S("Escolha a tabela antes do item, verifique!"), lkpTabela);
  // Outside insert and edit there is no pending record to write.
  if (dsItem->State() != TDataSetState::dsInsert && dsItem->State() != TDataSetState::dsEdit) return false;
  if (!PossoGravar()) return false;
  // Read before the save and the reset below, as AppendTabelas puts the panel on a new record and
  // the code would be lost.
  const int codigo = dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger();
  if (codigo <= 0) return recusa(S("Informe o código do item, verifique!"), edtCdItem);
  if (!GravarRegistro(dsItem)) {
    // The item stays in the panel as typed.
    FocarCampo(edtCdItem);
    return false;
  }
  AppendTabelas({dsItem});
  // True for each combination except the stand-alone one: a caller waiting for the item gets its
  // code and the dialog closes.
  if (FTP_OPERACAO != toNovo || FIS_NOVO_REGISTRO) {
    fechaComRetorno(codigo);
    return true;
  }
  // Moves on to the next row, so that a run of items can be worked through one after another; at
  // the end of the list it starts over.
  AtualizaGrid(true, edtCdItem->isEnabled());
  if (edtCdItem->isEnabled()) FocarCampo(edtCdItem);
  else fechaComRetorno(codigo);
  return true;
}

// An item already used in movements cannot be deleted. When the uses cannot be counted, the answer
// is also no, since zero and unknown must not be mixed up.
bool TfrmCadTabelaItensMontar::PossoExcluirCadastro() {
  bool ok = false;
  const int usos = UsosDoItem(*this, FTabelaEscolhida, dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger(), &ok);
  if (!ok) {
    zq::MsgBox(NaoFoiPossivelVerificar(S("os usos do item"), LastError()) +
                   S("\r\n\r\nO item não pode ser excluído!"),
               S("Exclusão de item de tabela de faturamento!"), zq::DlgIcon::Question, {zq::DlgButton::Ok},
               zq::DlgButton::Ok, this);
    return false;
  }
  if (usos < 1) return true;
  zq::MsgBox(S("O item a ser excluído possui [ %1 ] itens em movimento.\r\n\r\nO item não pode ser excluído!").arg(usos),
             S("Exclusão de item de tabela de faturamento!"), zq::DlgIcon::Question, {zq::DlgButton::Ok},
             zq::DlgButton::Ok, this);
  return false;
}

bool TfrmCadTabelaItensMontar::btnExcluirClick() {
  btnExcluir->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto fim = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    btnExcluir->setEnabled(true);
  });
  // Requires an existing record loaded for editing; a new one that was never saved has nothing to
  // delete.
  if (dsItem->State() != TDataSetState::dsEdit) return false;
  // The order matters: the uses are checked first, and a refusal there skips the deletion.
  if (!PossoExcluirCadastro() || !DeletarRegistro(dsItem)) return false;
  if (FTP_OPERACAO != toNovo || FIS_NOVO_REGISTRO) {
    SetModalResult(zq::mrOk);
    return true;
  }
  // If the deleted item was the current row, its key is gone from the reopened list and
  // AtualizaGrid selects the row now in its place.
  AtualizaGrid(true, edtCdItem->isEnabled());
  FocarCampo(edtCdItem);
  return true;
}

// Runs the commands that move this item's uses to alvo, and leaves the item itself where it is.
bool TfrmCadTabelaItensMontar::transfereItensAntesExclusao(const TInfoItemTabelaFaturamento& alvo) {
  return ExecQuery(ComandosTransferencia(FTabelaEscolhida, dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger(), alvo), 200);
}

// Puts the deletion after the transfer commands in the same list, so the uses are moved to alvo
// before the item goes.
bool TfrmCadTabelaItensMontar::transfereEExcluiItem(const TInfoItemTabelaFaturamento& alvo) {
  const int item = dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger();
  QStringList l = ComandosTransferencia(FTabelaEscolhida, item, alvo);
  l << Format(QStringLiteral("DELETE FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = %d AND CD_TABELA = %d"),
              {item, FTabelaEscolhida});
  return ExecQuery(l, 200);
}

// Opens the registration on the code in the lookup, or on 0 when it is blank. The new form belongs
// to the chosen table, so without one nothing happens.
void TfrmCadTabelaItensMontar::abrePorte(TZQLockup* lookup, const QString& tipo) {
  if (FTabelaEscolhida <= 0) return;
  // Shown modally by its constructor; it frees itself when closed.
  new TfrmCadTabelaPorte(this, FTabelaEscolhida, lookup->text().trimmed().toInt(), tipo);
  // Reached once the modal form has closed, so the lookup picks up whatever was changed there.
  lookup->FindRecord(false);
}

// ---------------------------------------------------------------------------------------
// Listing

QString TfrmCadTabelaItensMontar::NM_RELATORIO() const { return objectName().mid(3); }

// Prepares the listing under a wait cursor and then shows it in a print preview. The grid on
// screen is not printed: a local one is filled with the complete result, as the screen list may
// hold only some blocks.
void TfrmCadTabelaItensMontar::btnImprimirClick() {
  btnImprimir->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FSuspenso = true;
  // The company heading is read on the first printing and reused while the screen lives.
  if (!FCabecalhoLido) {
    FInfoCabecalho = GetInfoCabecalhoRelatorio(*this);
    FCabecalhoLido = true;
  }
  TZQListagemItens::Cabecalho c;
  c.titulo = QStringLiteral("LISTAGEM DE ITENS DE TABELAS DO FATURAMENTO");
  c.empresa = FInfoCabecalho.Empresa;
  c.endereco = FInfoCabecalho.Endereco;
  c.documentos = FInfoCabecalho.Documentos;
  c.tabela = QStringLiteral("Tabela: %1-%2").arg(FTabelaEscolhida).arg(fInfoTabela.Nome);
  c.grupo = QStringLiteral("Grupo: %1-%2").arg(fInfoTabela.CdGrupo, edtGrupoTabela->text().section(QStringLiteral(" - "), 1));
  c.impressao = QDateTime::currentDateTime();
  c.relatorio = NM_RELATORIO();
  TZQDBGrid impressao;
  QString erro;
  // This early way out undoes the three settings by hand, before the message appears.
  if (!GradeCompleta(impressao, &erro)) {
    FSuspenso = false;
    QApplication::restoreOverrideCursor();
    btnImprimir->setEnabled(true);
    zq::MsgError(S("Não foi possível ler os itens da tabela:\r\n%1").arg(erro), this);
    return;
  }
  TZQListagemItens listagem = TZQListagemItens::DaGrade(impressao, c);
  const bool pronta = listagem.Prepara();
  // Everything is released before the message or the preview, so the user does not work in a
  // dialog under a wait cursor.
  FSuspenso = false;
  QApplication::restoreOverrideCursor();
  btnImprimir->setEnabled(true);
  if (!pronta) {
    zq::MsgInformation(S("Não há itens para listar."), this);
    return;
  }
  // Declared before the preview that points to it, so it is destroyed after it.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(c.titulo);
  // The preview can ask for painting more than once, for instance after a change of page setup.
  // The listing is captured by reference, which holds because RunModal returns before it goes out
  // of scope.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&listagem](QPrinter* p) { listagem.Imprime(p); });
  zq::RunModal(&preview);
}

// Fills a grid with all the rows the screen list stands for, in the same order and with the same
// columns. It returns false with the reason in error when the query cannot be opened.
bool TfrmCadTabelaItensMontar::GradeCompleta(TZQDBGrid& grade, QString* error) {
  // The list's own order, ties by the key in the same direction.
  const QString sentido = qLista->Descendente() ? QStringLiteral(" DESC") : QString();
  // Sorted by NM_REDUZIDO descending this gives "NM_REDUZIDO DESC, CD_ITEM DESC"; with no sort
  // field it is the key alone. The key settles the order of equal values.
  const QString ordem = qLista->CampoOrdem().isEmpty()
                            ? QStringLiteral("CD_ITEM%1").arg(sentido)
                            : QStringLiteral("%1%2, CD_ITEM%2").arg(qLista->CampoOrdem(), sentido);
  // The dataset is kept between printings, so the previous result is closed before the command
  // changes.
  dsImpressao->Close();
  dsImpressao->SetCommandText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                  .arg(kListaColunas, kListaTabela, kListaFiltro.arg(FFiltroLista), ordem));
  dsImpressao->ParamByName(QStringLiteral("CD_TABELA"))->SetValue(FTabelaEscolhida);
  if (!dsImpressao->Open(error)) return false;
  // Copied from the list as it stands, so the listing follows the columns of the current profile.
  grade.SetColumns(grdItens->Columns());
  grade.SetDataSet(dsImpressao);
  return true;
}

// Enter in the grid goes to the item code and is consumed by returning true, so the grid does not
// handle it as well. Other events pass to the base class.
bool TfrmCadTabelaItensMontar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grdItens && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FocarCampo(edtCdItem);
      return true;
    }
  }
  return TfrmModeloMdiChild::eventFilter(watched, e);
}
