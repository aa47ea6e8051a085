// The client base services: duplicate documents and plan cards of other clients.
#include "clients/ZQClientesServices.h"
#include "support/ZQTestSupport.h"

using namespace zq::test;

namespace {
// Runs the duplicate lookups against rows inserted in a test database. Each lookup takes the code
// of the client being edited and leaves that client out, so a document or plan card counts as
// duplicate only when someone else holds it. The answer is read through ComLinhas or SemLinhas,
// and an optional TDetalhesCliente receives the client that was found.
class ServicosClientes : public DatabaseTest {
 protected:
  TZQBaseServices svc;
};
}  // namespace

TEST_F(ServicosClientes, DuplicatesExcludeTheClientItself) {
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (10, 'CURITIBA', '4106902', 'PR')"));
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (2731, 'SUS')"));
  Exec(db(), QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME, CPF_CLI, TIPODOC, CGC, NASCIMENTO, PAI, MAE, ENDERECO, "
                            "BAIRRO, CODCIDADE, PRONTUARIO, TP_REGISTRO) VALUES (1, 'ANA', '12345678909', 'RG', '12.345.678-X', "
                            "'10.05.1980', 'JOSE', 'MARIA', 'RUA A', 'CENTRO', 10, '000123', 'F')"));
  Exec(db(), QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME, CGC, TIPODOC, TP_REGISTRO) VALUES (2, 'EMPRESA X', '11222333000181', 'IND', 'J')"));
  Exec(db(), QStringLiteral("INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, MATRICULA) VALUES (1, 2731, '898765432101233')"));

  TDetalhesCliente det;
  // No inserted client has code 5, so client 1 counts as another client. The punctuation is
  // ignored: 123.456.789-09 finds the stored 12345678909.
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(svc, 5, QStringLiteral("123.456.789-09"), &det).ComLinhas());
  EXPECT_EQ(det.Codigo, 1);
  EXPECT_EQ(det.Nome, QStringLiteral("ANA"));
  // Firebird reads the inserted '10.05.1980' as day.month.year, hence 10 May.
  EXPECT_EQ(det.DtNascimento, QDate(1980, 5, 10));
  EXPECT_EQ(det.Pai, QStringLiteral("JOSE"));
  EXPECT_EQ(det.Mae, QStringLiteral("MARIA"));
  EXPECT_EQ(det.Endereco, QStringLiteral("RUA A"));
  EXPECT_EQ(det.Bairro, QStringLiteral("CENTRO"));
  EXPECT_EQ(det.CdCidade, 10);
  EXPECT_EQ(det.NmCidade, QStringLiteral("CURITIBA"));
  EXPECT_EQ(det.Prontuario, QStringLiteral("000123"));
  EXPECT_FALSE(det.PessoaJuridica);
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(svc, 1, QStringLiteral("12345678909")).SemLinhas());  // the client itself
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(svc, 5, QStringLiteral("52998224725")).SemLinhas());
  // Client 2 was inserted without a CPF, so a blank one must not match it.
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(svc, 5, QStringLiteral("   ")).SemLinhas());

  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(svc, 0, QStringLiteral("12.345.678-X"), &det).ComLinhas());
  EXPECT_EQ(det.Codigo, 1);
  // The same det still describes client 1 here, so the flag has to be rewritten on each find.
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(svc, 0, QStringLiteral("11222333000181"), &det).ComLinhas());
  EXPECT_TRUE(det.PessoaJuridica);
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(svc, 2, QStringLiteral("11222333000181")).SemLinhas());
  // The last argument narrows the match by document type: client 2 is stored as IND, so asking for
  // RG finds nothing.
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(svc, 0, QStringLiteral("11222333000181"), nullptr, QStringLiteral("RG")).SemLinhas());
  // Quotes in typed text are bound, not formatted in.
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(svc, 0, QStringLiteral("x' OR '1'='1")).SemLinhas());
  
  EXPECT_TRUE(zq::clientes::ExisteMatriculaParaOutroPaciente(svc, 2, 2731, QStringLiteral(" 898765432101233 "), &det).ComLinhas());
  EXPECT_EQ(det.Codigo, 1);
  EXPECT_TRUE(zq::clientes::ExisteMatriculaParaOutroPaciente(svc, 1, 2731, QStringLiteral("898765432101233")).SemLinhas());
  // The plan is part of the match: the same card number under plan 1 belongs to nobody.
  EXPECT_TRUE(zq::clientes::ExisteMatriculaParaOutroPaciente(svc, 2, 1, QStringLiteral("898765432101233")).SemLinhas());
}
