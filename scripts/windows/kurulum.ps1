# The NSIS installer on a real Windows: a silent per-user install into a folder of our own, the
# files, the Start-menu entry and the installed-programs entry checked; then a start-at-login value
# as the program writes it, and the silent uninstall, after which the folder, the entries and that
# value must be gone.
#   pwsh scripts/windows/kurulum.ps1 -Klasor ARTIFACT_FOLDER
param([Parameter(Mandatory)] [string] $Klasor)
$ErrorActionPreference = 'Stop'
$Klasor = (Resolve-Path $Klasor).Path

function Hata([string] $metin) {
  Write-Host "HATA: $metin"
  exit 1
}
function Bekle([scriptblock] $kosul, [int] $saniye) {
  $son = (Get-Date).AddSeconds($saniye)
  while ((Get-Date) -lt $son) {
    if (& $kosul) { return $true }
    Start-Sleep -Milliseconds 250
  }
  return [bool](& $kosul)
}

$kurulum = @(Get-ChildItem -Path $Klasor -Filter 'Telvaru-*-kurulum.exe')
if ($kurulum.Count -ne 1) { Hata "yapıtlarda tek bir kurulum beklenirdi: $($kurulum.Name -join ', ')" }
$hedef = Join-Path ([System.IO.Path]::GetTempPath()) "Telvaru Kurulum Deneme $PID"
$kaldirma = 'HKCU:\Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvaru'
$run = 'HKCU:\Software\Microsoft\Windows\CurrentVersion\Run'
$kisayol = Join-Path ([Environment]::GetFolderPath('Programs')) 'Telvaru.lnk'

# /D= comes last and unquoted, as NSIS reads it.
$s = Start-Process -FilePath $kurulum[0].FullName -ArgumentList '/S', "/D=$hedef" -PassThru -Wait
if ($s.ExitCode -ne 0) { Hata "kurulum $($s.ExitCode) ile bitti" }
foreach ($dosya in 'telvaru.exe', 'Kaldir.exe', 'arayuz\index.html', 'arayuz\kopru.js',
                   'arayuz\simge\tepsi.png') {
  if (-not (Test-Path -LiteralPath (Join-Path $hedef $dosya))) { Hata "kurulumdan sonra yok: $dosya" }
}
if (-not (Test-Path -LiteralPath $kisayol)) { Hata "Başlat menüsü kısayolu yok: $kisayol" }
$girdi = Get-ItemProperty -LiteralPath $kaldirma -ErrorAction SilentlyContinue
if (-not $girdi -or $girdi.InstallLocation -ne $hedef) {
  Hata "yüklü programlar girdisi eksik ya da yanlış klasörde: $($girdi.InstallLocation)"
}
Write-Host "Kuruldu: $hedef ($($girdi.DisplayName) $($girdi.DisplayVersion))"

# The value the program writes when start at login is turned on.
Set-ItemProperty -LiteralPath $run -Name 'Telvaru' -Value "`"$hedef\telvaru.exe`" --gizli"

# The uninstaller copies itself away and returns at once: its end is the folder going.
$s = Start-Process -FilePath (Join-Path $hedef 'Kaldir.exe') -ArgumentList '/S' -PassThru -Wait
if ($s.ExitCode -ne 0) { Hata "kaldırma $($s.ExitCode) ile bitti" }
if (-not (Bekle { -not (Test-Path -LiteralPath $hedef) } 60)) {
  Hata "kaldırmadan 60 s sonra klasör duruyor: $((Get-ChildItem -Recurse $hedef).FullName -join ', ')"
}
# The registry and the shortcut are removed around the folder: each is waited for.
if (-not (Bekle { $null -eq (Get-ItemProperty -LiteralPath $run -Name 'Telvaru' -ErrorAction SilentlyContinue) } 30)) {
  Hata 'oturum açılışında başlatma değeri kaldırılmadı'
}
if (-not (Bekle { -not (Test-Path -LiteralPath $kaldirma) } 30)) { Hata 'yüklü programlar girdisi kaldırılmadı' }
if (-not (Bekle { -not (Test-Path -LiteralPath $kisayol) } 30)) { Hata 'Başlat menüsü kısayolu kaldırılmadı' }
Write-Host 'Kurulum ve kaldırma: tamam'
