#pragma once
// Base services of the client screens: ages and date differences, the medical record number,
// a client's situation, cities and health plans as the client register reads them, and the
// required controls of a form left empty.

#include "data/ZQBaseServices.h"
#include "data/zqtypes.h"

#include <QDate>
#include <QString>

class QWidget;
class TfrmModeloMdiChild;
class TZQDataSet;

namespace zq::clientes {

// Whole years from the birth date to `hoje` (0 for an invalid date or one in the future).
int GetIdade(const QDate& nascimento, const QDate& hoje = QDate::currentDate());
// Days from `de` to `ate` (negative when `ate` comes first; 0 when either is invalid).
int GetDiferencaDatasDias(const QDate& de, const QDate& ate);
// The medical record number shown: its digits, at least eight, zero-padded ("00001234").
QString FormataNR_PRONTUARIO(const QString& prontuario);

// The probes below read the database: *ok (when given) is false when the statement could not
// run, and s.LastError() tells why; the answer is then the empty one and decides nothing.

// The client's situation from the latest stay: hospitalised, deceased, released, or none
// when the client was never admitted (or does not exist).
TStatusPaciente GetStatusPaciente(TZQBaseServices& s, int cdCliente, bool* ok = nullptr);
// The state of a city ("" when there is no such city).
QString GetUFCidade(TZQBaseServices& s, int cdCidade, bool* ok = nullptr);
// The hospital's city (EMPRESA.CD_CIDADE, 0 when not set).
int GetCodCidadeEmpresa(TZQBaseServices& s, bool* ok = nullptr);
// A health plan's settings (Codigo 0 when there is no such plan).
TConvenioInfo GetConvenioInfo(TZQBaseServices& s, int cdConvenio, bool* ok = nullptr);
// A card number the plan accepts: 1 to 30 letters, digits, spaces, '.', '-' or '/'; for a
// public-health plan (CONVENIOS.TP_CONVENIO 1) a valid national health card (CNS).
bool MatriculaConvenioValida(TZQBaseServices& s, int cdConvenio, const QString& matricula, bool* ok = nullptr);

// The first control of the form bound to a field of ds that is required (marked Required or
// a NOT NULL column other than the key) and blank; null when none. When the table's columns
// could not be read, *erro tells why and the answer decides nothing.
QWidget* CamposObrigatoriosNulos(const TfrmModeloMdiChild& form, TZQDataSet* ds, QString* erro = nullptr);

// Whether a client other than cdCliente has the value: ComLinhas (and *detalhes gets that
// client), SemLinhas, or Falhou when the check could not run (Motivo() tells why).
// Documents are compared without their punctuation ('.', '-', '/', blanks) on both sides:
// the CPF by its digits, other documents by their letters and digits.
TZQVerificacao CpfJaCadastrado(TZQBaseServices& s, int cdCliente, const QString& cpf,
                               TDetalhesCliente* detalhes = nullptr);
TZQVerificacao DocumentoJaCadastrado(TZQBaseServices& s, int cdCliente, const QString& documento,
                                     TDetalhesCliente* detalhes = nullptr, const QString& tipoDocumento = QString());
TZQVerificacao ExisteMatriculaParaOutroPaciente(TZQBaseServices& s, int cdCliente, int cdConvenio,
                                                const QString& matricula, TDetalhesCliente* detalhes = nullptr);
// A client's details by code: ComLinhas when found, SemLinhas when there is no such client.
TZQVerificacao GetDetalhesCliente(TZQBaseServices& s, int cdCliente, TDetalhesCliente* detalhes);
// A document as the duplicate checks compare it: upper case, without '.', '-', '/' and blanks.
QString DocumentoSemPontuacao(const QString& documento);

}  // namespace zq::clientes
