#pragma once
// TfrmCadClientes: the full register of the hospital's clients (CLIENTES by REGISTRO):
// identity and documents, address and contacts, the responsible party, and the client's
// health-plan cards, kept in memory while the client is edited and written with its save.
//
// The member functions live in three units: uCadClientes.cpp (the record and its checks),
// uCadClientesResponsavel.cpp (the responsible tab) and uCadClientesConvenios.cpp (the cards).

#include "data/ZQDataSet.h"
#include "forms/ZQLockup.h"
#include "forms/uModeloCadastro.h"
#include "data/zqtypes.h"

#include <QDate>
#include <optional>

class QMenu;
class QTabWidget;
class TZQDBGrid;
class TZQMaskEdit;

class TfrmCadClientes : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadClientes(QWidget* AOwner = nullptr);
  ~TfrmCadClientes() override;

  // Whole years from the date to today exceed 17 / 130.
  static bool ClienteMaiorDeIdade(const QDate& data);
  static bool ClienteMuitoVelho(const QDate& data);
  // The save validation: the first failure shows its message, focuses the field at fault
  // and returns false.
  // The card list's pending rows count as changes too.
  bool HaAlteracoes() const override;
  bool PossoGravar();
  TStatusPaciente getStatusCliente();
  // The hospital's address, phone and defaults for a client of the hospital itself.
  void CarregaEnderecoHospital();

  // ---- Responsible party ----------------------------------------------------------------
  TDetalhesRespCliente GetDadosResponsavelCliente();
  void CompletaDadosClienteResponsavel();
  void StatusDadosClienteResponsavel();
  void CompletaEnderecoResponsavel();
  void StatusEnderecoResponsavel();

  // ---- Health-plan cards ------------------------------------------------------------------
  // Rebuilds the card list from the database for the client in REGISTRO.
  void AtualizaGridConvenios();
  // Checks the entry row; the first failure shows its warning and returns false.
  bool PossoGravarMatricula();
  // The "OK" of the entry row: adds the card to the list, or updates the plan's row.
  void btnAdicionaConvenioClick();
  // Removes the current card of the list after a confirmation.
  void ExcluirConvenioClick();
  // Writes the list's changes in the transaction under way (its own when there is none), all
  // of them or none, then reloads the list; true when nothing failed (LastError tells why).
  bool AtualizaStatusCartaoConvenio();
  // A statement of the card list with its values bound by position.
  struct TInstrucaoCartao {
    QString Sql;
    QVariantList Valores;
    bool operator==(const TInstrucaoCartao&) const = default;
  };
  // The statements the list's changes give, in list order.
  QList<TInstrucaoCartao> InstrucoesCartoes();

  bool BitBtn1Click() override;
  void ZQDBEdtBtn1ButtonClick() override;

  // ---- Controls ---------------------------------------------------------------------------
  QTabWidget* pgcCliente;
  QWidget* tabIdentificacao;
  QWidget* tabEndereco;
  QWidget* tabResponsavel;
  QWidget* tabConvenios;

  TZQDBEdit* edtCPF;
  TZQDBComboBox* cbxTipoDoc;
  TZQDBEdit* edtDocumento;
  TZQDBEdit* edtNascimento;
  TZQDBComboBox* cbxSexo;
  TZQDBEdit* edtPai;
  TZQDBEdit* edtMae;
  TZQDBComboBox* cbxEstadoCivil;
  TZQDBEdit* edtConjuge;
  TZQLockup* lkpProfissao;
  TZQLockup* lkpNacionalidade;
  TZQLockup* lkpRaca;
  TZQDBEdit* edtEmail;
  TZQEdit* edtProntuario;
  TZQEdit* edtDataAtualizacao;
  TZQEdit* edtUsuario;

  TZQLockup* lkpTipoLogradouro;
  TZQDBEdit* edtEndereco;
  TZQDBEdit* edtNumero;
  TZQDBEdit* edtBairro;
  TZQLockup* lkpUF;
  TZQLockup* lkpCidade;
  TZQDBEdtBtn* edtCEP;
  TZQDBEdit* edtTelefone;
  TZQDBEdit* edtTelefone2;
  TZQDBEdit* edtTelefone3;
  TZQDBEdit* edtTelefone4;

  TZQComboBox* cbxResponsavel;  // the kind, written to ID_RESPONSAVEL before the save
  TZQDBEdit* edtResponsavel;
  TZQDBComboBox* cbxTipoDocResponsavel;
  TZQDBEdit* edtDocResponsavel;
  TZQDBComboBox* cbxMoraJunto;
  TZQDBEdit* edtFoneResponsavel;
  TZQBevel* grpEnderecoResponsavel;
  TZQLockup* lkpUF2;
  TZQLockup* lkpCidadeResponsavel;
  TZQDBEdtBtn* edtCEPResponsavel;
  TZQDBEdit* edtEnderecoResponsavel;
  TZQDBEdit* edtNumeroResponsavel;
  TZQDBEdit* edtBairroResponsavel;

  TZQLockup* lkpConvenio;
  TZQDBEdit* edtTitular;
  TZQDBEdit* edtMatricula;
  TZQMaskEdit* edtValidade;
  QPushButton* btnAdicionaConvenio;
  TZQDBGrid* grdConvenios;
  QMenu* mnuConvenios;
  QAction* actExcluirConvenio;

  // The auxiliary state row (UF of the client's address, UF2 of the responsible's), the
  // card entry row and the in-memory card list.
  TZQDataSet* dsUF;
  TZQDataSet* dsCartaoEntrada;
  TZQMemDataSet* cdsCartaoConvenio;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  // Inside the save's transaction: the cards are written with the client or not at all.
  bool executeAfterSave() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // A phone edit formatted as landline or mobile when left.
  void FormataFoneAoSair(TZQDBEdit* fone);
  // The city search of a city lookup, of the cities of that state (all when none), and the
  // CEP search of the chosen city into its CEP edit.
  void PesquisaCidade(TZQLockup* cidade, const QString& uf);
  void PesquisaCep(TZQLockup* cidade, TZQDBEdtBtn* cep);
  void MontaIdentificacao();
  void MontaEndereco();
  void MontaResponsavel();
  void MontaConvenios();
  void LigaEventos();
  void LigaEventosResponsavel();
  void LigaEventosConvenios();
  void OrdemDeTabulacao();

  bool Editando() const;
  QString Texto(const QString& field) const;      // the field's value, trimmed
  void SetValor(const QString& field, const QVariant& value);
  QString UF() const;
  QString UF2() const;
  void SetUF(const QString& field, const QString& uf);
  // Shows the tab holding the control and puts the focus on it.
  void FocaNoCampo(QWidget* control);
  void FocaNoCampo(const QString& field);
  void MostraDuplicado(const TDetalhesCliente& detalhes, const QString& msg);
  // A document typed with letters or other signs than the separators is never valid.
  static bool SoNumerosESeparadores(const QString& s);
  // *ok false: the city could not be read (LastError tells why) and the answer decides nothing.
  bool CepValidoParaCidade(const QString& cep, int cdCidade, bool* ok = nullptr);
  // The CEP check of a CEP edit: re-shown formatted when valid, else one message and the focus
  // stays; false when refused.
  bool VerificaCep(TZQDBEdit* edit, TZQLockup* cidade);
  // One message for a check that could not run, the focus on the field.
  void NaoVerificado(const QString& oque, const QString& motivo, QWidget* focus);
  void ProximaAba();
  void PrimeiroDaAba(int index);
  QList<QWidget*> ControlesDaAba(int index) const;
  // The city lookups' statement: by code and, when one is chosen, by state.
  void PreparaCidade(TZQLockup& lookup, const QString& uf);
  void CidadeEncontrada(bool found, const QVariantMap& fields);
  void CidadeResponsavelEncontrada(bool found, const QVariantMap& fields);
  void EstadoEncontrado(bool found);
  void ConvenioEncontrado(bool found);
  void NovaEntradaCartao();
  // The card list shows every card but the removed ones.
  static bool CartaoVisivel(const TZQRecordView& r);
  void LeResponsavelDoRegistro();
  // The responsible's name, document, "Mora junto" and phone are the client's own for "CLIENTE".
  void AplicaTipoResponsavel();
  // An inactive client is not worked on: after the message the form goes back to an empty
  // key; a super user may activate the client instead, which then opens for editing.
  void RecusaSeDesativado();

  QString FUFPesquisa;
  int FCidadePesquisa = 0;
  TDetalhesRespCliente FDadosResponsavelCliente;
  TInfoEmpresa FEmpresaInfo;
  TUserInfo FCadUserInfo;
  TStatusPaciente fStatusCliente = spNenhum;
  QList<QList<QWidget*>> FOrdemAbas;  // tab order of each tab
  std::optional<QString> FFalhaCartoes;  // why the cards of the save under way were not written
};
