-- wrk script for scripts/vakit_servisi_yuk.sh: GET /api/v1/vakitler/{id} with the district ids
-- given after "--", taken in turn.
local kimlikler = {}
local sira = 0

function init(args)
  for _, k in ipairs(args) do table.insert(kimlikler, k) end
end

function request()
  sira = sira % #kimlikler + 1
  return wrk.format("GET", "/api/v1/vakitler/" .. kimlikler[sira])
end
