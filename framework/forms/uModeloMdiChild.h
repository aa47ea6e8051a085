#pragma once
// TfrmModeloMdiChild: the base of every screen. Shown as an MDI child of the host (the host
// puts it into a subwindow and calls show()) or modally (ShowModal, through the modal
// runner); reaches the host only through its interface. Its services work without the
// window being shown.
//
// Leaving a control: when the focus moves from one control of the form to another (not when
// the window loses activation), the control's typed value is written into its field, a
// lookup checks its key, and the exit handler set with OnExit runs, unless
// TestaPosicaoControle says the exit is not to be checked. FocarCampo puts the focus back on
// a field at fault, also from inside an exit.

#include "data/ZQBaseServices.h"
#include "data/ZQDataSet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class TZQDBGrid;
class TZQDataControl;
class TZQLockup;

class TfrmModeloMdiChild : public QWidget, public TZQBaseServices {
  Q_OBJECT
 public:
  explicit TfrmModeloMdiChild(QWidget* AOwner = nullptr);
  ~TfrmModeloMdiChild() override;

  // ---- Showing --------------------------------------------------------------------------
  // Shows the form modally and returns its modal result once it is closed.
  int ShowModal();
  bool IsModal() const { return FModal; }
  int ModalResult() const;
  // Delphi's ModalResult := r: records the result and closes the form.
  void SetModalResult(int result);
  // Closes the form (and the host's subwindow around it).
  void Fechar();
  // True from the moment the form starts closing.
  bool Fechando() const { return FFechando; }
  void SetHeightForm(int height);
  // Called by a screen's constructor that must not open (no rights): the host and the modal
  // path then neither show it nor keep it.
  void RecusaAbertura();
  bool AberturaRecusada() const { return FAberturaRecusada; }

  // ---- Datasets -------------------------------------------------------------------------
  // Open, close, or open on a new row the datasets up to index `ultimo` (-1: all).
  bool AbrirTabelas(const QList<TZQDataSet*>& datasets, int ultimo = -1);
  void FecharTabelas(const QList<TZQDataSet*>& datasets, int ultimo = -1);
  bool AppendTabelas(const QList<TZQDataSet*>& datasets, int ultimo = -1);
  // Opens the row whose key (the dataset's only parameter, or keyField) is `chave` and puts
  // it in edit, or starts a new row carrying that key. False when the statement fails.
  bool SetaEstadoRegistro(TZQDataSet* ds, const QVariant& chave, const QString& keyField = {});
  // Writes the controls' values into the dataset, then posts it. On failure shows why
  // (MostraFalhaGravacao) unless mostraFalha is false: a caller inside a transaction shows it
  // once the transaction is over, so that no message waits on the user while rows are locked.
  bool GravarRegistro(TZQDataSet* ds, bool mostraFalha = true);
  // The message of a failed post, once: nothing when a screen aborted it (it has told why);
  // the screen's own message for a unique index it registered; otherwise the reason, with the
  // focus on the field at fault when the reason names one.
  void MostraFalhaGravacao(TZQDataSet* ds);
  // The message and field of a unique index (or constraint) of the screen's table: two
  // workstations saving the same value at once get the screen's own refusal, not the driver's.
  void RegistraMensagemDeUnicidade(const QString& indice, const QString& mensagem, QWidget* campo);
  // Deletes the current row; a message on failure.
  bool DeletarRegistro(TZQDataSet* ds);
  // Writes every control bound to ds into its field; on a refused value shows the reason,
  // puts the focus on the control and returns false.
  bool UpdateRecord(TZQDataSet* ds);
  // Looks up the rows of every lookup of the form (displays refreshed, no messages) / clears them.
  void ProcuraRegistrosLockups();
  void LimpaTodosOsLockups();

  // ---- Controls -------------------------------------------------------------------------
  // True when the exit of `edit` towards `control` is not to be checked: the form is
  // closing, or the focus goes to a control marked with SetControleSemValidacao (close,
  // cancel and search buttons) or leaves the form.
  bool TestaPosicaoControle(QWidget* edit, QWidget* control) const;
  void SetControleSemValidacao(QWidget* control, bool on = true);
  // The control receiving the focus while an exit runs, else the focused control.
  QWidget* ActiveControl() const;
  // The handler run when the control is left (and the exit is to be checked).
  void OnExit(QWidget* control, std::function<void()> handler);
  // A check that every saved value must pass (an "always" check): it runs when the control is
  // left, as OnExit handlers do, and again on "Gravar" before anything is written, so that a
  // value left towards a control that skips exit checks ("Fechar", a search button) cannot
  // escape it. It returns false when it refused the value, having shown its message and put
  // the focus back on its control (FocarCampo):
  //   OnExitSempre(edtEmail, [this] { return EmailValido(); });
  void OnExitSempre(QWidget* control, std::function<bool()> check);
  // Runs the OnExitSempre checks in the order they were set; false at the first refusal.
  bool ExecutaChecagensSempre();
  // Puts the focus on the control once the current event is over (so it works inside an exit).
  void FocarCampo(QWidget* control);
  // The first data-aware control of the form bound to that field (of ds when given).
  QWidget* GetControlByField(const QString& field, TZQDataSet* ds = nullptr) const;
  QList<TZQLockup*> Lockups() const;

  // Read-only look: no typing, no tab stop, the window's colour.
  static void SetEditSomenteLeitura(QWidget* control);
  static void UnSetEditSomenteLeitura(QWidget* control);
  static void SetUnsetEditSomenteLeitura(QWidget* control, bool somenteLeitura);
  static void SetEditsSomenteLeitura(const QList<QWidget*>& controls, bool somenteLeitura = true);
  static bool EditSomenteLeitura(const QWidget* control);

  // Sorts a grid's rows by a field (the other way when already sorted by it).
  void SortItensDBGrid(TZQDBGrid* grid, const QString& field);

 protected:
  // Asked before the form closes; false keeps it open.
  virtual bool PodeFechar() { return true; }
  void keyPressEvent(QKeyEvent* e) override;  // Enter: next control; Esc: close
  // The first show gives the controls mnemonics of their own and sizes the window to show
  // its fields and title whole (ZQAparencia.h).
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Runs the checks of leaving a control; false when the focus was put back on it.
  bool ExecutaSaida(QWidget* control);
  QList<TZQDataControl*> DataControls(TZQDataSet* ds = nullptr) const;

 private:
  void focusChanged(QWidget* old, QWidget* now);
  bool FModal = false;
  bool FAberturaRecusada = false;
  bool FFechando = false;
  bool FAparenciaAjustada = false;
  bool FNaSaida = false;
  QPointer<QWidget> FProximo;   // where the focus goes during an exit
  QPointer<QWidget> FRefoco;    // a queued FocarCampo
  QHash<QWidget*, std::function<void()>> FExits;
  struct Unicidade {
    QString mensagem;
    QPointer<QWidget> campo;
  };
  QHash<QString, Unicidade> FUnicidades;  // by upper-case index name
  QList<std::pair<QPointer<QWidget>, std::function<bool()>>> FSempre;
};
