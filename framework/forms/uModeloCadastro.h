#pragma once
// TfrmModeloCadastro: the record form. A screen declares its statement, key, description
// and active-flag column, its search and its own controls (Campos()); the base does the
// rest: a typed key opens its row (or starts one carrying it), Enter on an empty key starts
// a new row with a generated key, F6 searches, "Gravar" and "Excluir" run the hooks in
// order, the saved key goes to the return control. A save writes only the columns changed
// since the row was opened; when another workstation changed the row meanwhile nothing is
// written and the user chooses between reloading it and keeping the typing.
//
//   TfrmCadX::TfrmCadX(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
//     setWindowTitle("Cadastro de ...");
//     DeclaraCadastro("SELECT * FROM T WHERE CD_T = :CD_T", "CD_T", "NM_T");
//     SetCampoAtivo("FL_ATIVO");
//     ZQSearch1->Setup("SELECT * FROM T", {"CD_T", "NM_T"}, {"Código", "Descrição"}, "NM_T", "CD_T");
//     Campos().Edit("OUTRA", "Outra coluna:");
//   }
//
// Shown by the host with show() (or inside an MDI subwindow), or through Create(...).

#include "ZQControls.h"
#include "data/ZQDataSet.h"
#include "ZQFormBuilder.h"
#include "ZQSearch.h"
#include "uModeloMdiChild.h"
#include "data/zqtypes.h"

#include <QPushButton>
#include <QVariantMap>
#include <memory>

class TfrmModeloCadastro : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmModeloCadastro(QWidget* AOwner = nullptr);
  ~TfrmModeloCadastro() override;

  // Creates the screen (extra constructor arguments follow the owner) and opens it on
  // Codigo (toAlteracao) or on a new record (toNovo). Modal: shows it and returns null once
  // it is closed; otherwise returns it for the caller to show.
  template <class TForm, class... Args>
  static TForm* Create(QWidget* AOwner, bool isModal, int Codigo, TOperacaoEfetuada TipoOperacaoEfetuada,
                       QWidget* ObjRETORNO = nullptr, Args&&... args) {
    auto* form = new TForm(AOwner, std::forward<Args>(args)...);
    return form->Abrir(isModal, Codigo, TipoOperacaoEfetuada, ObjRETORNO) ? form : nullptr;
  }
  // The second half of Create: false when the form was shown modally (and is gone).
  bool Abrir(bool isModal, const QVariant& Codigo, TOperacaoEfetuada TipoOperacaoEfetuada, QWidget* ObjRETORNO);

  // ---- What a screen declares -------------------------------------------------------------
  // The main statement (keyed on its only parameter), the key column and the description
  // column shown in the name edit (empty: no name edit). A text key gets no generated keys.
  void DeclaraCadastro(const QString& select, const QString& keyField, const QString& nameField,
                       bool chaveTexto = false);
  // The active-flag column bound to the "Ativo" box ("T"/"F"; new rows start "T"); empty
  // hides the box.
  void SetCampoAtivo(const QString& field);
  QString CampoAtivo() const { return FCampoAtivo; }
  QString CampoChave() const { return FCampoChave; }
  // The screen's own controls, laid out under the key row.
  TZQFormBuilder& Campos() { return *FCampos; }

  // ---- The base's components ----------------------------------------------------------------
  TZQDataSet* ZQDataSet1;
  TZQSearch* ZQSearch1;
  TZQDBEdtBtn* ZQDBEdtBtn1;   // key
  TZQDBEdit* ZQDBEdit1;       // description
  TZQDBCheckBox* chkAtivo;    // "Ativo"
  QPushButton* BitBtn1;       // "Gravar"
  QPushButton* BitBtn2;       // "Excluir"
  QPushButton* btnFechar;     // "Fechar"

  // ---- Flows ------------------------------------------------------------------------------
  // Runs once, on the first show or from Abrir: tab order, required columns, the record asked for.
  void Iniciar();
  // Leaving the key edit: a typed key opens its row or starts one carrying it.
  virtual void ZQDBEdtBtn1Exit();
  // The key's button and F6: the search; the picked key is opened.
  virtual void ZQDBEdtBtn1ButtonClick();
  // Save and delete; true when the row was written / deleted.
  virtual bool BitBtn1Click();
  virtual bool BitBtn2Click();
  // Opens the row with that key, or starts one carrying it; the focus goes past the key.
  bool AbreRegistro(const QVariant& chave);
  // Starts a new row with a generated key.
  bool NovoRegistro();
  // Back to an empty form waiting for a key.
  void LimpaCadastro();
  // True while the row is new (insert state, or the save of a new row running).
  bool RegistroNovo() const;
  // True while the form creates the new record its constructor asked for.
  bool NovoPeloConstrutor() const { return FNovoPeloConstrutor; }
  // The key of the last saved row (invalid before any save).
  QVariant CodigoGravado() const { return FCodigoGravado; }
  // Values changed since the row was opened or started, in fields or still in controls; a
  // screen with rows of its own (in-memory lists) adds theirs.
  virtual bool HaAlteracoes() const;

 protected:
  // Hooks, in slot order. executeAfterSave runs inside the save's transaction, after the row
  // was written: false rolls it all back, leaves the form as it was before the save (the
  // typing, the insert or edit state, the values read) and the save returns false; the base
  // shows no message, so the screen tells the user why (after the save, out of the
  // transaction, when it can).
  virtual bool executeAfterSave() { return true; }
  virtual void executeAfterDelete() {}
  virtual void executeBeforeSave() {}
  virtual void executeBeforeDelete() {}
  virtual void executeBeforeValidation() {}
  virtual bool possoGravarCadastro() { return true; }
  virtual bool possoExcluirCadastro() { return true; }
  virtual void executeBeforeModal() {}

  // ZQDataSet1's events; a screen's override calls the base first.
  virtual void ZQDataSet1NewRecord(TZQDataSet& ds);
  virtual void ZQDataSet1AfterEdit(TZQDataSet& ds);
  virtual void ZQDataSet1AfterPost(TZQDataSet& ds);
  virtual void ZQDataSet1AntesDeGravar(TZQDataSet& ds);

  // Asks before unsaved changes are dropped; true when there are none or the user agrees.
  bool confirmaDescarte();
  bool PodeFechar() override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void tiraFoto();
  bool chaveValida(const QString& texto);
  void gravaRetorno();
  // After a save refused because another workstation changed the row: reload it or keep typing.
  void perguntaRecarga();
  void focaAposChave();

  QString FCampoChave;
  QString FCampoNome;
  QString FCampoAtivo;
  bool FChaveTexto = false;
  std::unique_ptr<TZQFormBuilder> FCampos;
  bool FIniciado = false;
  bool FModalPedido = false;
  QVariant FCodigo;
  int FOperacao = -1;  // -1: waits for a key
  QPointer<QWidget> FObjRETORNO;
  QVariant FCodigoGravado;
  QVariantMap FFoto;
  bool FGravandoNovo = false;
  bool FNovoPeloConstrutor = false;
};
