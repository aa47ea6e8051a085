/*
 * Runs a form's life from first show to close, moves values between its controls and datasets, and
 * checks each control as the focus leaves it. The application's focus signal drives the checks:
 * focusChanged filters the move, and ExecutaSaida writes the value, tests a lookup's key and runs
 * the registered handler. A refusal calls FocarCampo, which queues the focus to go back and
 * suspends further checks until it has. Closing raises FFechando first, so focus moves made while
 * the form closes are not checked. Dataset methods report failures to the user themselves and
 * return false, so callers just stop.
 */
#include "uModeloMdiChild.h"

#include "ZQAparencia.h"
#include "ZQControls.h"
#include "ZQDBGrid.h"
#include "ZQDialogs.h"
#include "ZQLockup.h"
#include "ZQModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {
// Names of dynamic properties kept on the controls themselves. The last two hold the focus policy
// and palette a control had before it went read-only, so that they can be put back.
const char* const kSemValidacao = "zqSemValidacao";
const char* const kSomenteLeitura = "zqSomenteLeitura";
const char* const kFocusPolicy = "zqFocusPolicy";
const char* const kPalette = "zqPalette";
}  // namespace

// With an owner, Qt::Window keeps the form a window of its own although it has a parent. The focus
// signal comes from the whole application, so focusChanged has to sort out the moves that concern
// this form.
TfrmModeloMdiChild::TfrmModeloMdiChild(QWidget* AOwner) : QWidget(AOwner, AOwner ? Qt::Window : Qt::WindowFlags()) {
  setAttribute(Qt::WA_DeleteOnClose);
  connect(qApp, &QApplication::focusChanged, this, &TfrmModeloMdiChild::focusChanged);
}

// The widget's own destruction still moves the focus: by then this is no longer a form.
TfrmModeloMdiChild::~TfrmModeloMdiChild() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

// ---------------------------------------------------------------------------------------
// Showing

int TfrmModeloMdiChild::ShowModal() {
  if (FAberturaRecusada) return zq::mrCancel;
  FModal = true;
  // Clears the result of an earlier run, which would otherwise still be there when this one
  // starts.
  zq::SetModalResultOf(this, zq::mrNone);
  const QPointer<TfrmModeloMdiChild> self(this);  // closing may delete the form
  const int result = zq::RunModal(this);
  if (self) FModal = false;
  return result;
}

int TfrmModeloMdiChild::ModalResult() const { return zq::ModalResultOf(this); }

// mrNone only records the value; any other result also closes the form.
void TfrmModeloMdiChild::SetModalResult(int result) {
  zq::SetModalResultOf(this, result);
  if (result != zq::mrNone) Fechar();
}

void TfrmModeloMdiChild::Fechar() {
  // Closing the subwindow closes the form inside it, so closeEvent is still asked and a refusal
  // keeps both open.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TfrmModeloMdiChild::SetHeightForm(int height) {
  // The subwindow's frame is added to the requested height: with a subwindow of 430 around a form
  // of 400, asking for 500 makes the subwindow 530.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->resize(sub->width(), height + (sub->height() - this->height()));
  resize(width(), height);
}

void TfrmModeloMdiChild::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A form hidden and shown again keeps its shortcuts and the size the user gave it.
  if (FAparenciaAjustada) return;
  FAparenciaAjustada = true;
  zq::DistribuiAtalhos(this);
  zq::AjustaTamanho(this);
}

void TfrmModeloMdiChild::closeEvent(QCloseEvent* e) {
  const bool estava = FFechando;
  // Set before PodeFechar, because a question asked there can move the focus and must not set off
  // exit checks. A refusal restores the former value, and the checks work again.
  FFechando = true;
  if (!PodeFechar()) {
    FFechando = estava;
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

void TfrmModeloMdiChild::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QWidget* f = focusWidget();
    // A push button keeps Enter; a check box or radio button is a field like the others.
    const bool botao = qobject_cast<QAbstractButton*>(f) && !qobject_cast<QCheckBox*>(f) && !qobject_cast<QRadioButton*>(f);
    // Moving on goes through the normal focus change, so Enter triggers the same exit checks as
    // Tab.
    if (f && isAncestorOf(f) && !botao) {
      focusNextChild();
      return;
    }
  }
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    if (IsModal()) zq::SetModalResultOf(this, zq::mrCancel);
    Fechar();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Datasets

bool TfrmModeloMdiChild::AbrirTabelas(const QList<TZQDataSet*>& datasets, int ultimo) {
  // Last index to handle: with three datasets, -1 gives 2, 1 gives 1 and 7 is cut to 2. An empty
  // list gives -1, so the loop does not run and the result is true.
  const int last = ultimo < 0 ? int(datasets.size()) - 1 : qMin(ultimo, int(datasets.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    if (datasets[i]->Active()) continue;
    QString error;
    // A failure stops here; datasets opened earlier in the loop stay open.
    if (!datasets[i]->Open(&error)) {
      zq::MsgError(QStringLiteral("Não foi possível abrir os dados:\r\n%1").arg(error), this);
      return false;
    }
  }
  return true;
}

void TfrmModeloMdiChild::FecharTabelas(const QList<TZQDataSet*>& datasets, int ultimo) {
  const int last = ultimo < 0 ? int(datasets.size()) - 1 : qMin(ultimo, int(datasets.size()) - 1);
  for (int i = 0; i <= last; ++i) datasets[i]->Close();
}

bool TfrmModeloMdiChild::AppendTabelas(const QList<TZQDataSet*>& datasets, int ultimo) {
  // No dataset gets a new row unless all of them could be opened.
  if (!AbrirTabelas(datasets, ultimo)) return false;
  const int last = ultimo < 0 ? int(datasets.size()) - 1 : qMin(ultimo, int(datasets.size()) - 1);
  for (int i = 0; i <= last; ++i) datasets[i]->Append();
  return true;
}

bool TfrmModeloMdiChild::SetaEstadoRegistro(TZQDataSet* ds, const QVariant& chave, const QString& keyField) {
  // The parameter is keyField when given, else the statement's first parameter, else the first key
  // field.
  QString param = keyField;
  if (param.isEmpty()) param = ds->ParamNames().value(0);
  if (param.isEmpty() && !ds->KeyFields().isEmpty()) param = ds->KeyFields().first();
  // Closed first so that the next Open runs the statement with the new key.
  ds->Close();
  if (TZQField* p = ds->ParamByName(param)) p->SetValue(chave);
  QString error;
  if (!ds->Open(&error)) {
    // Could not ask is no "not found": no new row is started over a key that may exist.
    zq::MsgError(NaoFoiPossivelVerificar(QStringLiteral("se o registro %1 existe").arg(chave.toString()), error), this);
    return false;
  }
  if (!ds->IsEmpty()) {
    ds->Edit();
  } else {
    ds->Append();
    // The new row carries the key in keyField or, without one, in the dataset's first key field;
    // the parameter's name is the last resort.
    const QString keyColumn = keyField.isEmpty() ? ds->KeyFields().value(0, param) : keyField;
    if (TZQField* k = ds->FieldByName(keyColumn)) k->SetValue(chave);
  }
  ProcuraRegistrosLockups();
  return true;
}

bool TfrmModeloMdiChild::UpdateRecord(TZQDataSet* ds) {
  // Stops at the first refusal; controls written before it have already changed their fields.
  for (TZQDataControl* c : DataControls(ds)) {
    QString error;
    if (!c->UpdateRecord(&error)) {
      zq::MsgInformation(error, this);
      FocarCampo(c->Widget());
      return false;
    }
  }
  return true;
}

bool TfrmModeloMdiChild::GravarRegistro(TZQDataSet* ds, bool mostraFalha) {
  if (!UpdateRecord(ds)) return false;
  // A dataset in neither insert nor edit state has nothing to post: the result is false, with no
  // message.
  if (ds->State() != TDataSetState::dsInsert && ds->State() != TDataSetState::dsEdit) return false;
  if (ds->Post()) return true;
  if (mostraFalha) MostraFalhaGravacao(ds);
  return false;
}

void TfrmModeloMdiChild::MostraFalhaGravacao(TZQDataSet* ds) {
  if (ds->Aborted()) return;
  // Names are compared in upper case, as RegistraMensagemDeUnicidade stores them. Registering the
  // same index again replaces its message and field.
  const auto u = FUnicidades.constFind(ds->LastErrorConstraint().toUpper());
  if (!ds->LastErrorConstraint().isEmpty() && u != FUnicidades.constEnd()) {
    zq::MsgInformation(u->mensagem, this);
    FocarCampo(u->campo);
    return;
  }
  zq::MsgError(QStringLiteral("Não foi possível gravar o registro:\r\n%1").arg(ds->LastError()), this);
  if (!ds->LastErrorField().isEmpty()) FocarCampo(GetControlByField(ds->LastErrorField(), ds));
}

void TfrmModeloMdiChild::RegistraMensagemDeUnicidade(const QString& indice, const QString& mensagem, QWidget* campo) {
  FUnicidades.insert(indice.toUpper(), Unicidade{mensagem, campo});
}

bool TfrmModeloMdiChild::DeletarRegistro(TZQDataSet* ds) {
  if (!ds->Active() || ds->IsEmpty()) return false;
  // Pending changes to the row are dropped before it is deleted.
  if (ds->State() == TDataSetState::dsEdit) ds->Cancel();
  QString error;
  if (!ds->Delete(&error)) {
    if (!ds->Aborted()) zq::MsgError(QStringLiteral("Não foi possível excluir o registro:\r\n%1").arg(error), this);
    return false;
  }
  return true;
}

void TfrmModeloMdiChild::ProcuraRegistrosLockups() {
  for (TZQLockup* l : Lockups()) l->FindRecord(false);
}

void TfrmModeloMdiChild::LimpaTodosOsLockups() {
  for (TZQLockup* l : Lockups()) l->ClearResult();
}

QList<TZQDataControl*> TfrmModeloMdiChild::DataControls(TZQDataSet* ds) const {
  QList<TZQDataControl*> list;
  // The search goes through nested containers too. With a null ds every data-aware control is
  // returned, bound or not.
  for (QWidget* w : findChildren<QWidget*>()) {
    auto* c = dynamic_cast<TZQDataControl*>(w);
    if (c && (!ds || c->DataSet() == ds)) list << c;
  }
  return list;
}

// ---------------------------------------------------------------------------------------
// Controls

bool TfrmModeloMdiChild::TestaPosicaoControle(QWidget*, QWidget* control) const {
  // True means "skip the checks". Only the form's state and the control receiving the focus
  // decide; the control being left plays no part.
  if (FFechando || !control || !isAncestorOf(control)) return true;
  return control->property(kSemValidacao).toBool();
}

void TfrmModeloMdiChild::SetControleSemValidacao(QWidget* control, bool on) { control->setProperty(kSemValidacao, on); }

QWidget* TfrmModeloMdiChild::ActiveControl() const {
  if (FProximo) return FProximo;
  return focusWidget();
}

void TfrmModeloMdiChild::OnExit(QWidget* control, std::function<void()> handler) {
  // One handler per control: a later OnExit or OnExitSempre on the same control replaces it.
  FExits.insert(control, std::move(handler));
}

void TfrmModeloMdiChild::OnExitSempre(QWidget* control, std::function<bool()> check) {
  // Kept in two places: FSempre for the run before saving, in order, and FExits for leaving the
  // control. A later OnExit replaces only the second.
  FSempre.append({control, check});
  FExits.insert(control, [check] { check(); });
}

bool TfrmModeloMdiChild::ExecutaChecagensSempre() {
  for (const auto& [control, check] : FSempre)
    if (control && !check()) return false;
  return true;
}

void TfrmModeloMdiChild::FocarCampo(QWidget* control) {
  if (!control) return;
  // Set at once, before the queued call runs, so focusChanged ignores moves in between and
  // ExecutaSaida can see that a refusal took place.
  FRefoco = control;
  QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(control)] {
    if (target && target->isEnabled()) {
      target->setFocus(Qt::OtherFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(target.data())) edit->selectAll();
    }
    // Needed when no focus change cleared it: the target was disabled, destroyed or already
    // focused.
    FRefoco = nullptr;
  });
}

QWidget* TfrmModeloMdiChild::GetControlByField(const QString& field, TZQDataSet* ds) const {
  for (TZQDataControl* c : DataControls(ds))
    if (c->DataField().compare(field, Qt::CaseInsensitive) == 0) return c->Widget();
  return nullptr;
}

QList<TZQLockup*> TfrmModeloMdiChild::Lockups() const { return findChildren<TZQLockup*>(); }

void TfrmModeloMdiChild::focusChanged(QWidget* old, QWidget* now) {
  // A null side means the focus came from or went to outside the application, as when the window
  // loses activation; that is not leaving a control.
  if (!old || !now || old == now || !isAncestorOf(old) || !isAncestorOf(now)) return;
  // Example: A is refused on the way to B. FRefoco is A, so the move from B back to A only clears
  // it, and B is not checked although the user never worked in it.
  if (FRefoco) {
    if (now == FRefoco) FRefoco = nullptr;
    return;
  }
  // A message shown by a running check may move the focus; this keeps the checks from starting
  // again inside themselves.
  if (FNaSaida) return;
  FProximo = now;
  if (!TestaPosicaoControle(old, now)) {
    FNaSaida = true;
    ExecutaSaida(old);
    FNaSaida = false;
  }
  FProximo = nullptr;
}

bool TfrmModeloMdiChild::ExecutaSaida(QWidget* control) {
  // The value goes into its field first, so that the lookup check and the handler work with what
  // was typed. A refusal skips the steps after it.
  if (auto* c = dynamic_cast<TZQDataControl*>(control)) {
    QString error;
    if (!c->UpdateRecord(&error)) {
      zq::MsgInformation(error, this);
      FocarCampo(control);
      return false;
    }
  }
  if (auto* lookup = qobject_cast<TZQLockup*>(control)) {
    if (!lookup->ValidaChave()) {
      FocarCampo(control);
      return false;
    }
  }
  const auto it = FExits.constFind(control);
  if (it != FExits.constEnd() && *it) (*it)();
  // Handlers return nothing; one refuses by calling FocarCampo, which leaves FRefoco set.
  return !FRefoco;
}

// ---------------------------------------------------------------------------------------
// Read-only look

void TfrmModeloMdiChild::SetUnsetEditSomenteLeitura(QWidget* control, bool somenteLeitura) {
  // Asking twice for the same state must do nothing: a second pass would save the grey palette and
  // Qt::NoFocus as the originals, and the control could not be restored.
  if (!control || EditSomenteLeitura(control) == somenteLeitura) return;
  control->setProperty(kSomenteLeitura, somenteLeitura);
  if (somenteLeitura) {
    control->setProperty(kFocusPolicy, int(control->focusPolicy()));
    control->setProperty(kPalette, control->palette());
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    control->setPalette(pal);
    control->setFocusPolicy(Qt::NoFocus);
  } else {
    control->setPalette(control->property(kPalette).value<QPalette>());
    control->setFocusPolicy(Qt::FocusPolicy(control->property(kFocusPolicy).toInt()));
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setReadOnly(somenteLeitura);
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setReadOnly(somenteLeitura);
  else control->setAttribute(Qt::WA_TransparentForMouseEvents, somenteLeitura);
}

void TfrmModeloMdiChild::SetEditSomenteLeitura(QWidget* control) { SetUnsetEditSomenteLeitura(control, true); }
void TfrmModeloMdiChild::UnSetEditSomenteLeitura(QWidget* control) { SetUnsetEditSomenteLeitura(control, false); }

void TfrmModeloMdiChild::SetEditsSomenteLeitura(const QList<QWidget*>& controls, bool somenteLeitura) {
  for (QWidget* c : controls) SetUnsetEditSomenteLeitura(c, somenteLeitura);
}

bool TfrmModeloMdiChild::EditSomenteLeitura(const QWidget* control) {
  return control && control->property(kSomenteLeitura).toBool();
}

void TfrmModeloMdiChild::SortItensDBGrid(TZQDBGrid* grid, const QString& field) { grid->SortBy(field); }

void TfrmModeloMdiChild::RecusaAbertura() {
  // ShowModal tests the flag; the property gives the same answer to code that holds only a QWidget
  // pointer.
  FAberturaRecusada = true;
  setProperty("zqNaoAbrir", true);
}
