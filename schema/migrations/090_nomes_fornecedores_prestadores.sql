-- Supplier and provider names searched ignoring accents and case (as the search windows
-- compare them), served by an index instead of a table walk.
CREATE INDEX IX_FORNECED_NOME_CI_AI ON FORNECED COMPUTED BY (FORNECEDOR COLLATE UNICODE_CI_AI);
CREATE INDEX IX_MEDICOS_NOME_CI_AI ON MEDICOS COMPUTED BY (MEDICO COLLATE UNICODE_CI_AI);
