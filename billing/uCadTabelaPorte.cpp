/*
 * Edits one porte record in a panel above a read-only list of the chosen table's portes. The table
 * lookup drives both: tabela() yields its code only once the lookup has found it, and loading,
 * saving and listing start from that code. An ID typed or a row picked in the list puts dsPorte in
 * edit or insert state, and the save and delete buttons act according to that state. Afterwards
 * the panel returns to a blank record and the list is reread, except that a save in caller mode
 * closes the dialog.
 */
#include "uCadTabelaPorte.h"

#include "uImportaTabelaPorte.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A porte is identified by ID and table together. SetaEstadoRegistro is handed only the ID, which
// is why CD_TABELA is filled as a parameter before each call to it.
const QString kRegistro = QStringLiteral("SELECT * FROM FAT_CONF_TABELAS_PORTE WHERE ID = :ID AND CD_TABELA = :CD_TABELA");
// Codes become labels for display: a TP_PORTE other than 'A' shows as Cirúrgico, and a TP_VL_PORTE
// other than 'V' or 'C' shows as UCO. ID stays raw because EditaLinha loads the row by it.
const QString kLista = QStringLiteral(
    "SELECT ID, CASE TP_PORTE WHEN 'A' THEN 'Anestésico' ELSE 'Cirúrgico' END AS TIPO, "
    "CASE TP_VL_PORTE WHEN 'V' THEN 'Valor' WHEN 'C' THEN 'CH' ELSE 'UCO' END AS TIPO_VALOR, CD_PORTE, CD_NM_PORTE, "
    "VL_PORTE FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = :CD_TABELA ORDER BY ID");
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// With TABELA above zero the modal loop runs inside this constructor, so the caller gets control
// back only after the dialog has closed. ITEM at zero then opens a new porte; above zero it opens
// that ID.
TfrmCadTabelaPorte::TfrmCadTabelaPorte(QWidget* AOwner, int TABELA, int ITEM, const QString& PORTE)
    : TfrmModeloMdiChild(AOwner), FTP_PORTE(PORTE.trimmed()), FCD_TABELA(TABELA), FCD_ITEM(ITEM) {
  setObjectName(QStringLiteral("frmCadTabelaPorte"));
  setWindowTitle(QStringLiteral("Cadastro de portes de tabelas"));
  memTabela = new TZQMemDataSet({{QStringLiteral("CD_TABELA"), QMetaType::Int}}, this);
  dsPorte = new TZQDataSet(this);
  dsPorte->SetCommandText(kRegistro);
  dsPorte->SetKeyFields({QStringLiteral("ID"), QStringLiteral("CD_TABELA")});
  // novoRegistro reads the table lookup through tabela(), so a record may be inserted only after
  // lkpTabela has been created.
  dsPorte->OnNewRecord = [this](TZQDataSet& ds) { novoRegistro(ds); };
  dsLista = new TZQDataSet(this);
  dsLista->SetReadOnly(true);
  dsLista->SetCommandText(kLista);

  auto* root = new QVBoxLayout(this);
  auto* topo = new QWidget;
  root->addWidget(topo);
  TZQFormBuilder t(topo, memTabela);
  lkpTabela = t.Lockup(QStringLiteral("CD_TABELA"), QStringLiteral("Tabela:"),
                       QStringLiteral("SELECT NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = :CD_TABELA"),
                       QStringLiteral("NM_CONF_TABELA;TP_TABELA"));
  lkpTabela->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpTabela->SetMessages({S("O registro informado não foi localizado, verifique!"), S("Registro não encontrado!"),
                          S("O registro informado encontra-se desativado, verifique!"), S("Registro inativo!")});
  auto* srcTabela = new TZQSearch(this);
  srcTabela->Setup(QStringLiteral("SELECT CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS"),
                   {QStringLiteral("CD_CONF_TABELA"), QStringLiteral("NM_CONF_TABELA"), QStringLiteral("TP_TABELA")},
                   {S("Código"), S("Descrição"), QStringLiteral("Tipo")}, QStringLiteral("NM_CONF_TABELA"),
                   QStringLiteral("CD_CONF_TABELA"), QStringLiteral("FAT_CONF_TABELAS"));
  srcTabela->doDisplayOnlyActive = true;
  lkpTabela->SetSearch(srcTabela);
  // btnImportar is created further down and this handler uses it, so no lookup may run before that
  // point.
  lkpTabela->OnAfterFind = [this](TZQLockup& l, bool, const QVariantMap&) { btnImportar->setEnabled(l.Found()); };
  // Leaving the lookup on a found table drops unsaved edits and starts a new record, so that
  // novoRegistro can stamp it with that table's code. A code that was not found leaves the record
  // and the list as they were.
  OnExit(lkpTabela, [this] {
    if (lkpTabela->Found()) {
      dsPorte->Cancel();
      AppendTabelas({dsPorte});
      AtualizaGrid();
    }
  });
  btnImportar = t.Botao(QStringLiteral("Importar de outra tabela"));
  btnImportar->setEnabled(false);
  connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });

  auto* painel = new QWidget;
  root->addWidget(painel);
  TZQFormBuilder b(painel, dsPorte);
  edtId = b.EditBotao(QStringLiteral("ID"), S("Código:"), 8);
  edtId->SetSomenteNumeros(true);
  OnExit(edtId, [this] { edtIdExit(); });
  cbxTipoPorte = b.Combo(QStringLiteral("TP_PORTE"), S(" Tipo do porte: "), {S("Anestésico"), S("Cirúrgico")},
                         {QStringLiteral("A"), QStringLiteral("C")}, 12);
  cbxTipoValor = b.Combo(QStringLiteral("TP_VL_PORTE"), S(" Tipo do valor do porte: "),
                         {QStringLiteral("Valor"), QStringLiteral("CH"), QStringLiteral("UCO")},
                         {QStringLiteral("V"), QStringLiteral("C"), QStringLiteral("U")}, 8);
  b.Linha();
  edtCdPorte = b.Edit(QStringLiteral("CD_PORTE"), S("Cód. Porte:"), 10);
  edtNmPorte = b.Edit(QStringLiteral("CD_NM_PORTE"), S("Desc. Porte:"), 40);
  edtValor = b.Edit(QStringLiteral("VL_PORTE"), S("Valor:"), 12);
  edtValor->SetDisplayFormat(QStringLiteral("#,0.000"));
  chkAtivo = b.Check(QStringLiteral("FL_ATIVO"), QStringLiteral("Ativo"));
  b.Linha();
  btnGravar = b.Botao(QStringLiteral("Gravar"));
  btnExcluir = b.Botao(QStringLiteral("Excluir"));
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });

  grdPortes = new TZQDBGrid;
  grdPortes->SetDataSet(dsLista);
  grdPortes->SetColumns({ColunaDaGrade(QStringLiteral("ID"), S("Código")),
                         ColunaDaGrade(QStringLiteral("TIPO"), QStringLiteral("Tipo")),
                         ColunaDaGrade(QStringLiteral("TIPO_VALOR"), QStringLiteral("Tipo do valor")),
                         ColunaDaGrade(QStringLiteral("CD_PORTE"), QStringLiteral("Porte")),
                         ColunaDaGrade(QStringLiteral("CD_NM_PORTE"), QStringLiteral("Desc. Porte"), 30),
                         ColunaDaGrade(QStringLiteral("VL_PORTE"), QStringLiteral("Valor"), 0, Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("#,0.000"))});
  root->addWidget(grdPortes, 1);
  popGrid = new QMenu(this);
  actEditar = popGrid->addAction(QStringLiteral("Editar"), this, [this] {
    EditaLinha();
    FocarCampo(edtId);
  });
  // The row is loaded first because btnExcluirClick deletes whatever record dsPorte holds, and
  // only in edit state.
  actExcluir = popGrid->addAction(QStringLiteral("Excluir"), this, [this] {
    EditaLinha();
    btnExcluirClick();
  });
  connect(popGrid, &QMenu::aboutToShow, this, [this] {
    actEditar->setEnabled(dsLista->Active() && !dsLista->IsEmpty());
    actExcluir->setEnabled(actEditar->isEnabled());
  });
  grdPortes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdPortes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popGrid->popup(grdPortes->viewport()->mapToGlobal(p)); });

  AppendTabelas({memTabela, dsPorte});
  AtualizaGrid();
  SetHeightForm(480);
  if (FCD_TABELA <= 0) return;

  // Caller mode: fixed on the caller's table (and class, and kind).
  setWindowFlags(Qt::Dialog);
  grdPortes->setEnabled(false);
  lkpTabela->SetKey(QString::number(FCD_TABELA));
  lkpTabela->setEnabled(false);
  // The blank record made above had no table yet, since tabela() was still 0. Starting another one
  // now lets novoRegistro fill CD_TABELA.
  dsPorte->Cancel();
  AppendTabelas({dsPorte});
  if (FCD_ITEM <= 0) {
    chkAtivo->setEnabled(false);
  } else {
    dsPorte->ParamByName(QStringLiteral("CD_TABELA"))->SetValue(FCD_TABELA);
    SetaEstadoRegistro(dsPorte, FCD_ITEM, QStringLiteral("ID"));
    edtId->setEnabled(false);
  }
  // The caller's kind is imposed on the record, whether new or loaded: with 'C' passed in, the
  // field becomes 'C' and the combo is locked. A blank argument was trimmed to empty and leaves
  // the kind free.
  if (!FTP_PORTE.isEmpty()) {
    dsPorte->FieldByName(QStringLiteral("TP_PORTE"))->SetValue(FTP_PORTE);
    cbxTipoPorte->LoadFromField();
    cbxTipoPorte->setEnabled(false);
  }
  AtualizaGrid();
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  ShowModal();
}

// Defaults for a new porte: the caller's kind or else 'A', value type 'V', value 0, active.
// CD_TABELA stays unset while no table is chosen, a state in which btnGravarClick refuses to save.
void TfrmCadTabelaPorte::novoRegistro(TZQDataSet& ds) {
  ds.FieldByName(QStringLiteral("TP_PORTE"))->SetValue(FTP_PORTE.isEmpty() ? QStringLiteral("A") : FTP_PORTE);
  ds.FieldByName(QStringLiteral("TP_VL_PORTE"))->SetValue(QStringLiteral("V"));
  ds.FieldByName(QStringLiteral("VL_PORTE"))->SetValue(0);
  ds.FieldByName(QStringLiteral("FL_ATIVO"))->SetValue(QStringLiteral("T"));
  if (tabela() > 0) ds.FieldByName(QStringLiteral("CD_TABELA"))->SetValue(tabela());
}

// Closing comes first, so that without a chosen table the list stays closed instead of showing
// another table's portes. A closed list also disables both menu actions.
void TfrmCadTabelaPorte::AtualizaGrid() {
  dsLista->SetIndexFieldNames(QString());
  dsLista->Close();
  if (tabela() <= 0) return;
  dsLista->ParamByName(QStringLiteral("CD_TABELA"))->SetValue(tabela());
  QString error;
  if (!dsLista->Open(&error)) zq::MsgError(S("Não foi possível ler os portes da tabela:\r\n%1").arg(error), this);
}

void TfrmCadTabelaPorte::edtIdExit() {
  if (tabela() <= 0) {
    zq::MsgBox(S("É necessário informar a tabela de destino!"), S("Registro não informado!"), zq::DlgIcon::Information,
               {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocarCampo(lkpTabela);
    return;
  }
  const QString texto = edtId->Value().trimmed();
  if (texto.isEmpty()) return;
  int id = texto.toInt();
  // Typing 0 asks for a new number: the next ID is generated and then goes through the same load
  // as a typed one. An empty box does nothing.
  if (id == 0) id = GeraProximoRegistro(QStringLiteral("FAT_CONF_TABELAS_PORTE"), QStringLiteral("ID"));
  if (id <= 0) {
    zq::MsgError(S("Não foi possível gerar o código do porte:\r\n%1").arg(LastError()), this);
    return;
  }
  dsPorte->ParamByName(QStringLiteral("CD_TABELA"))->SetValue(tabela());
  SetaEstadoRegistro(dsPorte, id, QStringLiteral("ID"));
  // Insert state means the ID is being created in this table, so the table half of the key is
  // written to the record.
  if (dsPorte->State() == TDataSetState::dsInsert)
    dsPorte->FieldByName(QStringLiteral("CD_TABELA"))->SetValue(tabela());
}

void TfrmCadTabelaPorte::EditaLinha() {
  if (!dsLista->Active() || dsLista->IsEmpty()) return;
  dsPorte->ParamByName(QStringLiteral("CD_TABELA"))->SetValue(tabela());
  SetaEstadoRegistro(dsPorte, dsLista->FieldByName(QStringLiteral("ID"))->AsInteger(), QStringLiteral("ID"));
}

// Callers read the table code before they touch the record and pass it in, to be set again after
// the reset. edtId is disabled when the dialog is fixed on one porte, so focus then goes to the
// value type.
void TfrmCadTabelaPorte::restauraTabela(int t) {
  dsPorte->Cancel();
  AppendTabelas({dsPorte});
  lkpTabela->SetKey(QString::number(t));
  AtualizaGrid();
  FocarCampo(edtId->isEnabled() ? static_cast<QWidget*>(edtId) : cbxTipoValor);
}

bool TfrmCadTabelaPorte::btnGravarClick() {
  btnGravar->setEnabled(false);
  // Re-enables the button on every return path. In caller mode it runs after SetModalResult, so
  // the form must still exist when this method returns, even though closing frees it.
  const auto fim = qScopeGuard([this] { btnGravar->setEnabled(true); });
  const int t = tabela();
  if (dsPorte->State() != TDataSetState::dsInsert && dsPorte->State() != TDataSetState::dsEdit) return false;
  if (dsPorte->FieldByName(QStringLiteral("ID"))->AsInteger() <= 0 || t <= 0) {
    zq::MsgInformation(S("Informe a tabela e o código do porte, verifique!"), this);
    FocarCampo(t <= 0 ? static_cast<QWidget*>(lkpTabela) : edtId);
    return false;
  }
  if (!UpdateRecord(dsPorte)) return false;
  if (edtCdPorte->Value().trimmed().isEmpty()) {
    zq::MsgInformation(S("O código do porte é obrigatório, verifique!"), this);
    FocarCampo(edtCdPorte);
    return false;
  }
  if (!GravarRegistro(dsPorte)) return false;
  if (FCD_TABELA > 0) {
    SetModalResult(zq::mrOk);
    return true;
  }
  restauraTabela(t);
  return true;
}

bool TfrmCadTabelaPorte::btnExcluirClick() {
  btnExcluir->setEnabled(false);
  const auto fim = qScopeGuard([this] { btnExcluir->setEnabled(true); });
  // Only a stored porte can be deleted; a record still being inserted is left alone without a
  // message.
  if (dsPorte->State() != TDataSetState::dsEdit) return false;
  const int t = tabela();
  const int id = dsPorte->FieldByName(QStringLiteral("ID"))->AsInteger();
  bool ok = false;
  // Counts value rows of this table that use the porte in either column; a row using it in both
  // counts once. For table 3 and porte 7 the filter reads CD_TABELA = 3 AND (CD_PORTE = 7 OR
  // CD_PORTE_CIRURGICO = 7).
  const int usos = ResultValue(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_TABELA = %d AND "
                                              "(CD_PORTE = %d OR CD_PORTE_CIRURGICO = %d)"),
                               {t, id, id}, QMetaType::Int, &ok)
                       .toInt();
  // A count that failed must not pass for zero uses, so the delete stops here.
  if (!ok) {
    zq::MsgInformation(NaoFoiPossivelVerificar(S("se há itens com este porte"), LastError()), this);
    return false;
  }
  if (usos > 0) {
    zq::MsgInformation(S("O porte é usado por [ %1 ] itens da tabela e não pode ser excluído!").arg(usos), this);
    return false;
  }
  if (!DeletarRegistro(dsPorte)) return false;
  restauraTabela(t);
  return true;
}

void TfrmCadTabelaPorte::btnImportarClick() {
  if (tabela() <= 0) {
    zq::MsgBox(S("É necessário informar a tabela de destino!"), S("Registro não informado!"), zq::DlgIcon::Information,
               {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocarCampo(lkpTabela);
    return;
  }
  new TfrmImportaTabelaPorte(this, tabela());
  AtualizaGrid();
}
