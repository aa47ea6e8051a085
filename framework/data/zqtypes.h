#pragma once
// Shared records and enumerations of the suite.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// How a record screen opens: on a new record, or on the record whose code is given.
enum TOperacaoEfetuada { toNovo = 0, toAlteracao = 1 };

// The logged-in user, or a user looked up by code.
struct TUserInfo {
  int Codigo = 0;
  QString Nome;
  bool UsuarioPadrao = false;   // the suite maker's default (support) user
  bool SuperUsuario = false;    // super-user right in the running system
  int CodSubEstoque = 0;        // the user's own sub-stock
  bool Valido() const { return Codigo > 0; }
};

// The hospital's settings (table EMPRESA, row REGISTRO = 1).
struct TInfoEmpresa {
  int Registro = 0;
  QString RazaoSocial;
  QString Endereco;
  QString NrEndereco;
  QString Bairro;
  QString UF;
  QString Cep;
  QString Telefone;
  int CdCidade = 0;
  bool CustoReferencia = false;  // costs come from the reference product
  int ZQCodCliente = 0;          // company reference key
  bool Valido() const { return Registro > 0; }
};

// A system of the suite a user may enter.
struct TSistemaZQ {
  int Numero;
  const char* Nome;
};

// The suite's systems, in the order of the user screen's check boxes.
inline const QList<TSistemaZQ>& SistemasZQ() {
  static const QList<TSistemaZQ> sistemas = {
      {1, "ZQMateriais"}, {4, "ZQFaturamento"}, {8, "ZQInternacao"},
      {9, "ZQFinanceiro"}, {10, "ZQProntoAtendimento"}};
  return sistemas;
}

// The materials configuration (GloGetConfZQMateriais).
struct TGloInfoZQMateriais {
  bool ControlaCodigoBarras = false;     // stock followed per barcode unit
  int ConvenioCobrancaTerceiro = 0;      // outside-provider billing plan (CONVENIOS.COD)
  QString EnderecoImpressoraEtiqueta;    // label printer port or shared printer path
  QString GrupoControladoAB;             // stock group of the A/B controlled lists
  QString GrupoControladoC;              // stock group of the C controlled list
  QDate DtInicioRastreabilidade;         // traceability start date
};

// The stock operation types; the ordinal order is fixed (classification tests ranges).
enum TOperacao {
  opSPA, opSPP, opSCO, opSTR, opSAC, opPDV, opSPV, opSDE, opSPE, opSPD, opSAD,  // exits 0-10
  opETR, opEND, opEDE, opEAC, opENF, opEEI, opEPD, opEMP,                       // entries 11-18
  opTRF,                                                                        // internal transfer
  opFTI, opFTE,                                                                 // billing, no stock
  opRPA, opRSE, opRCO,                                                          // requisitions 22-24
  opPDI                                                                         // direct order
};
constexpr int kTOperacaoCount = 26;

// An operation type's long description and code.
struct TStrOperacao {
  QString Descricao;
  QString Codigo;
};

// A product's stock position in a sub-stock and competence.
struct TPosicaoProduto {
  double Quantidade = 0.0;     // balance quantity
  double ValorTotal = 0.0;     // total value
  double CustoMedio = 0.0;     // average unit cost
};

// The sale-price method of a price row.
enum TTipoCalculoVendaProduto {
  tcvIndefinido = 0,           // "INDEFINIDO"
  tcvPrecoFixo = 1,            // "PREÇO FIXO"
  tcvPercMaiorCompra = 2,      // "PERCENTUAL SOBRE A COMPRA DE MAIOR VALOR"
  tcvPercCustoMedio = 3,       // "PERCENTUAL SOBRE O CUSTO MÉDIO"
  tcvPercUltimaCompra = 4,     // "PERCENTUAL SOBRE A ÚLTIMA COMPRA"
  tcvPercPrecoVenda = 5        // "PERCENTUAL SOBRE O PREÇO DE VENDA"
};
struct TTipoCalculoVendaProdutoStr {
  TTipoCalculoVendaProduto Tipo = tcvIndefinido;
  QString Descricao;
};

// A client found by the duplicate checks.
struct TDetalhesCliente {
  int Codigo = 0;
  QString Nome;
  QDate DtNascimento;
  QString Pai;
  QString Mae;
  QString Endereco;
  QString Bairro;
  int CdCidade = 0;
  QString NmCidade;
  QString Prontuario;
  bool PessoaJuridica = false;
};

// A client's responsible person.
struct TDetalhesRespCliente {
  QString Tipo;            // "CLIENTE", "CONJUGE", "PAI", "MAE", "FILHO", "OUTRO"
  bool MoraJunto = false;
  QString Nome;
  QString TipoDocumento;
  QString Documento;
  QString UF;
  QString Reservado1;
  int CdCidade = -1;
  QString Reservado2;
  QString Cep;
  QString Endereco;
  QString Numero;
  QString Bairro;
  QString Telefone;
};

// Client search: the mode, the sex filter and the client's status.
enum TResultConsultaClientes { rcTodos = 0, rcLiberados = 1, rcInternados = 2, rcFalecidos = 3, rcAmbulatorio = 4,
                               rcRetorno = 5, rcComplementarCIH = 6 };
enum TSexo { sxMasculino = 0, sxFeminino = 1, sxTodos = 2 };  // any other value: no filter
enum TStatusPaciente { spNenhum = 0, spLiberado = 1, spInternado = 2, spFalecido = 3 };

// A health plan's settings (GetConvenioInfo).
struct TConvenioInfo {
  int Codigo = 0;
  QString Nome;
  int Tipo = 0;
  bool Ativo = false;
  bool UsaValidadeCartao = false;  // the plan's cards carry a validity date
};

// Product and hospital reference product information.
struct TEstInfoMatMed {
  int Codigo = 0;
  QString Nome;
  QString Unidade;
  int CdGrupo = 0;
  bool Ativo = false;
  QString Apresentacao;
  QString TipoProduto;  // "MAT" materials, "MED" medicines
};
struct TEstInfoProdutosHospital {
  int Codigo = 0;
  QString Nome;
  QString CdGrupo;  // ESTGRUPOS.CODGRUPO, a text code
  QString Unidade;
  QString Apresentacao;
  bool Padronizado = false;
};

// Billing table, billing item, TISS domain and report heading information.
struct TInfoTabelaFaturamento {
  int Codigo = 0;
  QString Nome;
  int Tipo = 0;                  // TTipoTabelaCobranca ordinal
  bool Ativo = false;
  QString TpTabela;              // "DIA", "HON", "MAT", "MED", "OUT", "PAC", "SAD", "TAX"
  QString CdGrupo;
  int CdTiss = 0;
  bool UsaListaPrecos = false;   // priced by the medication price list
};
struct TInfoItemTabelaFaturamento {
  int CdItem = 0;
  int CdTabela = 0;
  QString Codigo;                // item code as billed
  QString Descricao;
  double Valor = 0.0;
  QString Apresentacao;
  QString CdGrupo;
};
struct TFatTabelaDominioTISS {
  int Dominio = -1;              // pricing domain ordinal (0..27); -1: a text with no domain
  QString Codigo;
  QString Descricao;
};
struct TCabecalhoRelatorio {
  QString Titulo;
  QString Subtitulo;
  QString Empresa;
  QDateTime Emissao;
  QString Endereco;
  QString Documentos;
};

// The kind of structure item given to the inpatient-structure services.
enum TTipoMovimento { tmQuartoLeito = 0, tmSetor = 1 };
