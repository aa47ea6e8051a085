/*
 * Base form for editing one record at a time, found by its key. Typing a key, picking one in the
 * search or asking for a new record all end in AbreRegistro, which opens the row and takes a
 * snapshot of its values in FFoto. That snapshot is the baseline for detecting unsaved changes,
 * for sparing untouched lookups from validation and for reloading after a conflict. Saving runs
 * the checks first, then posts and commits in one transaction, and restores the dataset if the
 * commit is not reached. A screen calls DeclaraCadastro before the form is started, since starting
 * may already open a record.
 */
#include "uModeloCadastro.h"

#include "ZQDialogs.h"
#include "ZQLockup.h"
#include "ZQModal.h"
#include "data/ZQSql.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString kMsgConflito = QStringLiteral(
    "Este registro foi alterado por outra estação de trabalho depois de ser aberto aqui, e as suas alterações "
    "não foram gravadas.\r\n\r\nDeseja recarregar o registro como está gravado agora? As alterações digitadas "
    "aqui serão perdidas.");
}  // namespace

TfrmModeloCadastro::TfrmModeloCadastro(QWidget* AOwner)
    : TfrmModeloMdiChild(AOwner),
      ZQDataSet1(new TZQDataSet(this)),
      ZQSearch1(new TZQSearch(this)),
      BitBtn1(new QPushButton(QStringLiteral("&Gravar"))),
      BitBtn2(new QPushButton(QStringLiteral("&Excluir"))),
      btnFechar(new QPushButton(QStringLiteral("&Fechar"))) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget;
  TZQFormBuilder chave(top, ZQDataSet1);
  ZQDBEdtBtn1 = chave.EditBotao({}, QStringLiteral("Código:"), 10);
  ZQDBEdit1 = chave.Edit({}, QStringLiteral("Descrição:"));
  chkAtivo = chave.Check({}, QStringLiteral("Ativo"));
  layout->addWidget(top);

  auto* campos = new QWidget;
  // Kept as a member, unlike the key row's builder, because Iniciar later asks it for its controls
  // to set the tab order.
  FCampos = std::make_unique<TZQFormBuilder>(campos, ZQDataSet1);
  layout->addWidget(campos, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  for (QPushButton* b : {BitBtn1, BitBtn2, btnFechar}) {
    b->setAutoDefault(true);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);
  SetControleSemValidacao(btnFechar);

  ZQDBEdtBtn1->SomenteExibe = true;
  // While this is false, eventFilter takes Enter on an empty key as a request for a new record.
  ZQDBEdtBtn1->FieldNullCallButton = false;
  ZQDBEdtBtn1->OnButtonClick = [this] { ZQDBEdtBtn1ButtonClick(); };
  ZQDBEdtBtn1->installEventFilter(this);
  ZQDBEdit1->Required = true;
  OnExit(ZQDBEdtBtn1, [this] { ZQDBEdtBtn1Exit(); });

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Fechar(); });

  ZQDataSet1->OnNewRecord = [this](TZQDataSet& ds) { ZQDataSet1NewRecord(ds); };
  ZQDataSet1->OnAfterEdit = [this](TZQDataSet& ds) { ZQDataSet1AfterEdit(ds); };
  ZQDataSet1->OnAfterPost = [this](TZQDataSet& ds) { ZQDataSet1AfterPost(ds); };
  ZQDataSet1->OnAntesDeGravar = [this](TZQDataSet& ds) { ZQDataSet1AntesDeGravar(ds); };
  ZQSearch1->CaptionSarch = QStringLiteral("Pesquisa");
}

TfrmModeloCadastro::~TfrmModeloCadastro() = default;

// Ties the form to its statement and key. An empty nameField means there is no description: the
// edit is hidden, disabled and released from the Required set in the constructor. chaveTexto
// decides whether keys are passed on as text or as 64-bit integers, and whether an empty key may
// start a new record.
void TfrmModeloCadastro::DeclaraCadastro(const QString& select, const QString& keyField, const QString& nameField,
                                         bool chaveTexto) {
  ZQDataSet1->SetCommandText(select);
  FCampoChave = keyField;
  FCampoNome = nameField;
  FChaveTexto = chaveTexto;
  ZQDBEdtBtn1->SetDataSource(ZQDataSet1, keyField);
  if (nameField.isEmpty()) {
    ZQDBEdit1->hide();
    ZQDBEdit1->setEnabled(false);
    ZQDBEdit1->Required = false;
  } else {
    ZQDBEdit1->SetDataSource(ZQDataSet1, nameField);
  }
}

// An empty name hides the check box. The name is also kept for ZQDataSet1NewRecord, which marks
// new rows as active through it.
void TfrmModeloCadastro::SetCampoAtivo(const QString& field) {
  FCampoAtivo = field;
  chkAtivo->setVisible(!field.isEmpty());
  if (!field.isEmpty()) chkAtivo->SetDataSource(ZQDataSet1, field);
}

// Returns true for a non-modal form and false once a modal one has closed, whether or not
// something was saved. The saved key travels through ObjRETORNO instead. The fields are filled
// before Iniciar because it reads FOperacao and FCodigo.
bool TfrmModeloCadastro::Abrir(bool isModal, const QVariant& Codigo, TOperacaoEfetuada TipoOperacaoEfetuada,
                               QWidget* ObjRETORNO) {
  FCodigo = Codigo;
  FOperacao = TipoOperacaoEfetuada;
  FObjRETORNO = ObjRETORNO;
  FModalPedido = isModal;
  Iniciar();
  if (!isModal) return true;
  executeBeforeModal();
  ShowModal();
  return false;
}

void TfrmModeloCadastro::showEvent(QShowEvent* e) {
  TfrmModeloMdiChild::showEvent(e);
  Iniciar();
}

void TfrmModeloCadastro::Iniciar() {
  // Both Abrir and showEvent call this, and the form may be shown more than once; only the first
  // call does the work, so a later show does not reopen the record.
  if (FIniciado) return;
  FIniciado = true;
  // Tab order follows the layout: key row, the screen's controls, the buttons.
  QList<QWidget*> ordem{ZQDBEdtBtn1, ZQDBEdit1, chkAtivo};
  ordem << FCampos->Controles() << QList<QWidget*>{BitBtn1, BitBtn2, btnFechar};
  // Links each control to the one before it. focaAposChave follows this same chain to find where
  // the cursor goes after the key.
  for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);

  // Controls over NOT NULL columns are required.
  const QString table = ZQDataSet1->TableName();
  if (!table.isEmpty()) {
    for (const zq::sql::Coluna& c : zq::sql::ColunasDaTabela(Connection(), table)) {
      // The key is left out, matched without regard to case; ZQDBEdtBtn1Exit already deals with an
      // empty key.
      if (!c.obrigatoria || c.nome.compare(FCampoChave, Qt::CaseInsensitive) == 0) continue;
      if (auto* dc = dynamic_cast<TZQDataControl*>(GetControlByField(c.nome, ZQDataSet1))) dc->Required = true;
    }
  }

  if (FOperacao == toAlteracao) {
    AbreRegistro(FCodigo);
  } else if (FOperacao == toNovo) {
    // The flag is up only during this call, which tells a record begun on opening from one begun
    // later at the key.
    FNovoPeloConstrutor = true;
    NovoRegistro();
    FNovoPeloConstrutor = false;
  } else {
    ZQDBEdtBtn1->setFocus();
  }
}

// ---------------------------------------------------------------------------------------
// Key

bool TfrmModeloCadastro::eventFilter(QObject* watched, QEvent* e) {
  // Enter without modifiers on an empty key starts a new record. The event is consumed even for
  // text keys, where nothing is started because NovoRegistro produces numeric codes only.
  if (watched == ZQDBEdtBtn1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && k->modifiers() == Qt::NoModifier && ZQDBEdtBtn1->IsEmpty() && !ZQDBEdtBtn1->FieldNullCallButton) {
      if (!FChaveTexto) NovoRegistro();
      return true;
    }
  }
  return TfrmModeloMdiChild::eventFilter(watched, e);
}

// Numeric keys must be digits only, so "-1" and "1.5" are refused with a message and the focus
// returns to the key. Empty text would be refused too; ZQDBEdtBtn1Exit handles that case before
// calling.
bool TfrmModeloCadastro::chaveValida(const QString& texto) {
  if (FChaveTexto) return true;
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  if (digits.match(texto).hasMatch()) return true;
  zq::MsgInformation(QStringLiteral("O código informado é inválido, informe somente números, verifique!"), this);
  FocarCampo(ZQDBEdtBtn1);
  return false;
}

void TfrmModeloCadastro::ZQDBEdtBtn1Exit() {
  const QString texto = ZQDBEdtBtn1->Value().trimmed();
  TZQField* chave = ZQDataSet1->Active() ? ZQDataSet1->FieldByName(FCampoChave) : nullptr;
  // True when a row is open for editing or insertion, so there is a key to go back to and perhaps
  // typing to lose.
  const bool comRegistro = chave && (ZQDataSet1->State() == TDataSetState::dsEdit ||
                                     ZQDataSet1->State() == TDataSetState::dsInsert);
  if (texto.isEmpty()) {
    // Without a key there is nothing to fill in: the key keeps the focus.
    if (comRegistro) ZQDBEdtBtn1->LoadFromField();
    else FocarCampo(ZQDBEdtBtn1);
    return;
  }
  if (!chaveValida(texto)) return;
  // Passing through the key without changing it must not reload the row and drop the typing. The
  // comparison is on text: with 15 open, "15" stops here, while "015" goes on and opens 15 again.
  if (comRegistro && chave->AsString() == texto) return;
  // When the user keeps the typing, the key shown must again be that of the open row.
  if (comRegistro && !confirmaDescarte()) {
    ZQDBEdtBtn1->LoadFromField();
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  AbreRegistro(FChaveTexto ? QVariant(texto) : QVariant(texto.toLongLong()));
}

void TfrmModeloCadastro::ZQDBEdtBtn1ButtonClick() {
  if (!ZQSearch1->Show()) return;
  const QString texto = ZQSearch1->ResultValue().toString().trimmed();
  if (texto.isEmpty()) return;
  // Asked only after a row was picked, so cancelling the search raises no question about unsaved
  // changes.
  if (!confirmaDescarte()) return;
  ZQDBEdtBtn1->SetValue(texto);
  AbreRegistro(FChaveTexto ? QVariant(texto) : QVariant(texto.toLongLong()));
}

// Shared last step of the ways to reach a record. It does not ask about unsaved changes, so
// callers settle that first. False means no row was left open.
bool TfrmModeloCadastro::AbreRegistro(const QVariant& chave) {
  if (!SetaEstadoRegistro(ZQDataSet1, chave, FCampoChave)) {
    FocarCampo(ZQDBEdtBtn1);
    return false;
  }
  // A screen's event may have refused the row (and emptied the form) while it opened.
  if (!ZQDataSet1->Active()) return false;
  // The snapshot is taken once the row is loaded and before the user can type; HaAlteracoes
  // measures changes from this point.
  tiraFoto();
  focaAposChave();
  return true;
}

bool TfrmModeloCadastro::NovoRegistro() {
  // Asked before a code is generated, so a refusal does not request one.
  if (!confirmaDescarte()) return false;
  const int chave = GeraProximoRegistro(*ZQDataSet1, FCampoChave);
  // Zero or less means that no code could be generated, and the open record is left as it was.
  if (chave <= 0) {
    zq::MsgError(QStringLiteral("Não foi possível gerar o código do novo registro:\r\n%1").arg(LastError()), this);
    return false;
  }
  ZQDBEdtBtn1->SetValue(QString::number(chave));
  return AbreRegistro(chave);
}

// Walks the focus chain from the key to the first control that is visible, enabled and reachable
// by Tab. The chain is circular and spans the whole window, hence the stop on returning to the key
// and the isAncestorOf test that skips widgets outside this form.
void TfrmModeloCadastro::focaAposChave() {
  for (QWidget* w = ZQDBEdtBtn1->nextInFocusChain(); w && w != ZQDBEdtBtn1; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      FocarCampo(w);
      return;
    }
  }
}

// Empties the form for the next key. A pending edit is cancelled before the dataset closes.
// Changes are dropped without a question: BitBtn1Click and BitBtn2Click call this only after their
// commit succeeded.
void TfrmModeloCadastro::LimpaCadastro() {
  if (ZQDataSet1->State() == TDataSetState::dsEdit || ZQDataSet1->State() == TDataSetState::dsInsert)
    ZQDataSet1->Cancel();
  ZQDataSet1->Close();
  ZQDBEdtBtn1->clear();
  LimpaTodosOsLockups();
  FFoto.clear();
  FocarCampo(ZQDBEdtBtn1);
}

// ---------------------------------------------------------------------------------------
// Changes

void TfrmModeloCadastro::tiraFoto() {
  // Cleared first, so that a closed dataset leaves no values of an earlier row behind.
  FFoto.clear();
  if (!ZQDataSet1->Active()) return;
  for (const QString& f : ZQDataSet1->FieldNames()) FFoto.insert(f, ZQDataSet1->FieldByName(f)->Value());
}

// Looks at the field values first, then at typing still held in the controls. A dataset that is
// neither editing nor inserting has no changes.
bool TfrmModeloCadastro::HaAlteracoes() const {
  const TDataSetState st = ZQDataSet1->State();
  if (st != TDataSetState::dsEdit && st != TDataSetState::dsInsert) return false;
  for (const QString& f : ZQDataSet1->FieldNames()) {
    const QVariant antes = FFoto.value(f);
    const QVariant agora = ZQDataSet1->FieldByName(f)->Value();
    const bool vazioAntes = !antes.isValid() || antes.isNull() || antes.toString().isEmpty();
    const bool vazioAgora = !agora.isValid() || agora.isNull() || agora.toString().isEmpty();
    // Invalid, null and empty text count as the same: null turned into "" is no change, null
    // turned into "0" is one.
    if (vazioAntes != vazioAgora || (!vazioAgora && antes != agora)) return true;
  }
  for (TZQDataControl* c : DataControls(ZQDataSet1))
    if (c != ZQDBEdtBtn1 && c->IsDirty()) return true;
  return false;
}

// True means the caller may go on and drop the typing; nothing is discarded here. Without changes
// it answers true at once and shows no question.
bool TfrmModeloCadastro::confirmaDescarte() {
  if (!HaAlteracoes()) return true;
  return zq::MsgConfirmation(
      QStringLiteral("As alterações deste registro ainda não foram gravadas e serão perdidas. Deseja continuar?"),
      zq::DlgButton::No, this);
}

bool TfrmModeloCadastro::PodeFechar() { return confirmaDescarte(); }

bool TfrmModeloCadastro::RegistroNovo() const {
  // Post takes the dataset out of dsInsert, so the flag keeps the answer true for hooks that run
  // after it within the same save.
  return FGravandoNovo || ZQDataSet1->State() == TDataSetState::dsInsert;
}

// ---------------------------------------------------------------------------------------
// Save and delete

bool TfrmModeloCadastro::BitBtn1Click() {
  const TDataSetState st = ZQDataSet1->State();
  if (st != TDataSetState::dsEdit && st != TDataSetState::dsInsert) {
    zq::MsgInformation(QStringLiteral("Informe o código do registro, verifique!"), this);
    FocarCampo(ZQDBEdtBtn1);
    return false;
  }
  if (!UpdateRecord(ZQDataSet1)) return false;
  if (!ExecutaChecagensSempre()) return false;
  executeBeforeValidation();
  for (TZQDataControl* c : DataControls(ZQDataSet1)) {
    QWidget* w = c->Widget();
    // Hidden and disabled controls are skipped: the user could not fill them in, and the save
    // would be blocked with no way out.
    if (!c->Required || !c->IsBlank() || !w->isVisibleTo(this) || !w->isEnabled()) continue;
    QString nome = c->DataField();
    if (auto* cap = dynamic_cast<TZQCaption*>(w); cap && !cap->CaptionForMessages().isEmpty())
      nome = cap->CaptionForMessages();
    zq::MsgInformation(QStringLiteral("O campo \"%1\" é obrigatório, verifique!").arg(nome), this);
    FocarCampo(w);
    return false;
  }
  for (TZQLockup* l : Lockups()) {
    if (l->DataSet() != ZQDataSet1 || !l->isVisibleTo(this) || !l->isEnabled()) continue;
    // A key the row already had when it was opened is not the user's doing (its row may have
    // been deactivated since): only keys changed here are checked.
    const TZQField* f = l->Field();
    if (f && ZQDataSet1->State() == TDataSetState::dsEdit && FFoto.contains(l->DataField().toUpper()) &&
        FFoto.value(l->DataField().toUpper()) == f->Value() && !l->IsDirty())
      continue;
    if (!l->ValidaChave()) {
      FocarCampo(l);
      return false;
    }
  }
  if (!possoGravarCadastro()) return false;
  // What the dataset goes back to when nothing is written: the typing, and the values read.
  const TZQDataSet::TEstado antes = ZQDataSet1->Estado();
  const QVariant codigoAntes = FCodigoGravado;
  // Noted before Post, which changes the state it is read from.
  FGravandoNovo = ZQDataSet1->State() == TDataSetState::dsInsert;
  bool gravou = false, recusou = false, ok = false;
  QString commitError;
  {
    // Messages wait until the transaction is over: nothing stays locked while the user reads.
    zq::sql::Transacao transacao(Connection());
    executeBeforeSave();
    // The hook may have changed values or the state, so the controls are written to the fields
    // once more. If the hook itself left the dataset in dsBrowse, nothing is posted and the save
    // ends with no message from here.
    if (UpdateRecord(ZQDataSet1) && ZQDataSet1->State() != TDataSetState::dsBrowse) {
      gravou = ZQDataSet1->Post();
      if (gravou) {
        // Read after Post and before executeAfterSave, so the hook already finds the key of the
        // saved row.
        FCodigoGravado = ZQDataSet1->FieldByName(FCampoChave) ? ZQDataSet1->FieldByName(FCampoChave)->Value() : QVariant();
        recusou = !executeAfterSave();
        // A refusal by the hook skips the commit, and the posted row is undone with the
        // transaction.
        if (!recusou) ok = transacao.Commit(&commitError);
      }
    }
  }
  FGravandoNovo = false;
  if (!ok) {
    // The transaction rolled back: the row is again as the user left it, still to be saved.
    const bool conflito = ZQDataSet1->Conflito();
    // Read before RestauraEstado, which brings back the editing state; read after it, this would
    // be true in every case.
    const bool naoGravou = ZQDataSet1->State() != TDataSetState::dsBrowse;
    ZQDataSet1->RestauraEstado(antes);
    FCodigoGravado = codigoAntes;
    if (recusou) return false;  // the hook has told the user why
    // Posted and not refused, so it was the commit that failed.
    if (gravou) {
      zq::MsgError(QStringLiteral("Não foi possível gravar o registro:\r\n%1").arg(commitError), this);
    } else if (conflito) {
      perguntaRecarga();
    } else if (naoGravou) {
      MostraFalhaGravacao(ZQDataSet1);
    }
    return false;
  }
  // The key is handed back before the form closes or is emptied for the next record.
  gravaRetorno();
  if (IsModal()) {
    SetModalResult(zq::mrOk);
  } else {
    LimpaCadastro();
  }
  return true;
}

void TfrmModeloCadastro::perguntaRecarga() {
  if (!zq::MsgConfirmation(kMsgConflito, zq::DlgButton::No, this)) return;  // the typing stays
  // The key comes from the snapshot, so the row reloaded is the one that was opened. The question
  // above already covers the loss of the typing, and AbreRegistro takes a fresh snapshot.
  AbreRegistro(FFoto.value(FCampoChave.toUpper()));
}

// Writes the saved key into the control that asked for it, if there is one. Plain QLineEdit is
// tried last, because the other two types need more than their text set: a TZQEdit that is a data
// control also passes the value on through UpdateRecord.
void TfrmModeloCadastro::gravaRetorno() {
  if (!FObjRETORNO) return;
  const QString codigo = FCodigoGravado.toString();
  if (auto* lookup = qobject_cast<TZQLockup*>(FObjRETORNO.data())) {
    lookup->SetKey(codigo);
  } else if (auto* edit = qobject_cast<TZQEdit*>(FObjRETORNO.data())) {
    edit->SetValue(codigo);
    QString error;
    if (auto* dc = dynamic_cast<TZQDataControl*>(edit)) dc->UpdateRecord(&error);
  } else if (auto* line = qobject_cast<QLineEdit*>(FObjRETORNO.data())) {
    line->setText(codigo);
  }
}

bool TfrmModeloCadastro::BitBtn2Click() {
  // Only a row opened for editing exists in the database; one still being inserted has nothing to
  // delete.
  if (ZQDataSet1->State() != TDataSetState::dsEdit) {
    zq::MsgInformation(QStringLiteral("Nenhum registro gravado foi aberto para exclusão, verifique!"), this);
    FocarCampo(ZQDBEdtBtn1);
    return false;
  }
  if (!possoExcluirCadastro()) return false;
  if (!zq::MsgConfirmation(QStringLiteral("Deseja realmente excluir este registro?"), zq::DlgButton::No, this))
    return false;
  // Opened after the confirmation, so no transaction waits on the user's answer.
  zq::sql::Transacao transacao(Connection());
  executeBeforeDelete();
  bool ok = DeletarRegistro(ZQDataSet1);
  if (ok) {
    // Runs before the commit, so database work done by this hook on the same connection stands or
    // falls with the deletion.
    executeAfterDelete();
    QString error;
    ok = transacao.Commit(&error);
    if (!ok) zq::MsgError(QStringLiteral("Não foi possível excluir o registro:\r\n%1").arg(error), this);
  }
  if (!ok) {
    // The row is still there: show it again as it is in the database.
    AbreRegistro(FFoto.value(FCampoChave));
    return false;
  }
  LimpaCadastro();
  return true;
}

// ---------------------------------------------------------------------------------------
// Dataset events

void TfrmModeloCadastro::ZQDataSet1NewRecord(TZQDataSet& ds) {
  // New records start as active when SetCampoAtivo named a field and the dataset has it; otherwise
  // nothing is set.
  if (TZQField* f = FCampoAtivo.isEmpty() ? nullptr : ds.FieldByName(FCampoAtivo)) f->SetValue(QStringLiteral("T"));
}

// The constructor connects this event and the two below, which add nothing here.
void TfrmModeloCadastro::ZQDataSet1AfterEdit(TZQDataSet&) {}
void TfrmModeloCadastro::ZQDataSet1AfterPost(TZQDataSet&) {}
void TfrmModeloCadastro::ZQDataSet1AntesDeGravar(TZQDataSet&) {}
