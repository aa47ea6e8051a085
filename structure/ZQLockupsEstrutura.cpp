/*
 * Builds the room type, sector and specialty lookups of a room form, in that order, through one
 * helper that gives each the same warnings and its own search window. The caller receives the
 * three pointers in a TLockupsQuarto and chooses whether sectors are limited to inpatient ones.
 */
#include "ZQLockupsEstrutura.h"

#include "forms/ZQSearch.h"

namespace zq::estrutura {

namespace {
// colunas must hold the code first and the name second, with titulos in the same order, because
// the search setup picks them by position. The statement in sql finds the record for a typed code,
// while pesquisa lists the records to choose from.
TZQLockup* Cria(TZQFormBuilder& campos, QObject* dono, const QString& campo, const QString& caption,
                const QString& sql, const QString& resultado, const QString& naoLocalizado, const QString& inativo,
                const QString& pesquisa, const QStringList& colunas, const QStringList& titulos) {
  TZQLockup* l = campos.Lockup(campo, caption, sql, resultado);
  l->ActiveRecordField = QStringLiteral("FL_ATIVO");
  l->SetMessages({naoLocalizado, QStringLiteral("Atenção"), inativo, QStringLiteral("Atenção"), zq::DlgIcon::Warning, zq::DlgButton::Ok});
  auto* s = new TZQSearch(dono);
  s->Setup(pesquisa, colunas, titulos, colunas.value(1), colunas.value(0));
  // The search offers active records only; an inactive one can still be typed by code, which is
  // what the inativo message is for.
  s->doDisplayOnlyActive = true;
  l->SetSearch(s);
  return l;
}
}  // namespace

TLockupsQuarto CriaLockupsQuarto(TZQFormBuilder& campos, QObject* dono, bool setorInternamento,
                                 const QString& msgTipoInativo, const QString& msgSetorInativo) {
  TLockupsQuarto r;
  // Starts with AND because the lookup statement already has a WHERE; the search statement below
  // has none and brings its own.
  const QString soInternamento = setorInternamento ? QStringLiteral(" AND INTERNAMENTO = 'T'") : QString();
  r.TipoQuarto = Cria(campos, dono, QStringLiteral("CD_TIPO_QUARTO"), QStringLiteral("Tipo do quarto:"),
                      QStringLiteral("SELECT NM_TIPO_QUARTO FROM INT_TIPO_QUARTO WHERE CD_TIPO_QUARTO = :CD_TIPO_QUARTO"),
                      QStringLiteral("NM_TIPO_QUARTO"), QStringLiteral("Tipo de quarto não localizado, verifique!"),
                      msgTipoInativo, QStringLiteral("SELECT CD_TIPO_QUARTO, NM_TIPO_QUARTO FROM INT_TIPO_QUARTO"),
                      {QStringLiteral("CD_TIPO_QUARTO"), QStringLiteral("NM_TIPO_QUARTO")},
                      {QStringLiteral("Código"), QStringLiteral("Tipo do Quarto")});
  campos.Linha();
  // Both statements carry the inpatient filter, so a sector left out of the list is not accepted
  // by code either.
  r.Setor = Cria(campos, dono, QStringLiteral("CD_SETOR"), QStringLiteral("Setor:"),
                 QStringLiteral("SELECT SETOR FROM SETORES WHERE CODIGO = :CD_SETOR") + soInternamento,
                 QStringLiteral("SETOR"), QStringLiteral("Setor não localizado, verifique!"), msgSetorInativo,
                 QStringLiteral("SELECT CODIGO, SETOR FROM SETORES") +
                     (setorInternamento ? QStringLiteral(" WHERE INTERNAMENTO = 'T'") : QString()),
                 {QStringLiteral("CODIGO"), QStringLiteral("SETOR")}, {QStringLiteral("Código"), QStringLiteral("Setor")});
  campos.Linha();
  // Unlike the other two, the message for an inactive specialty is fixed here.
  r.Especialidade =
      Cria(campos, dono, QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("Especialidade:"),
           QStringLiteral("SELECT NM_ESPECIALIDADE FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = :CD_ESPECIALIDADE"),
           QStringLiteral("NM_ESPECIALIDADE"), QStringLiteral("Especialidade não localizada, verifique!"),
           QStringLiteral("Esta especialidade encontra-se desativada, verifique!"),
           QStringLiteral("SELECT CD_ESPECIALIDADE, NM_ESPECIALIDADE FROM GLO_ESPECIALIDADES"),
           {QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("NM_ESPECIALIDADE")},
           {QStringLiteral("Código"), QStringLiteral("Especialidade")});
  return r;
}

}  // namespace zq::estrutura
